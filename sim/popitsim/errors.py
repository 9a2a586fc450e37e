"""The simulator's errors: bad input ends the run with status 2 before anything runs."""


class SimError(Exception):
    """A problem that stops the run, said in one line."""

    status = 2


class ExperimentError(SimError):
    """A malformed experiment file, naming the field."""

    def __init__(self, field, why):
        super().__init__(f"{field}: {why}" if field else why)
        self.field = field
        self.why = why
