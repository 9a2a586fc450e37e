"""Running the players on Dask: a local cluster of worker processes by default, or an existing
cluster by its scheduler's address. Each player is one task; a failed or hung player is run once
more from scratch, then reported. Progress goes to the terminal."""
import io
import logging
import os
import signal
import sys
import tempfile
import time
import zipfile

from . import player
from .errors import SimError

RETRIES = 1


class Progress:
    """A one-line progress bar on a terminal; a line every tenth of the way elsewhere."""

    def __init__(self, total, stream=sys.stderr, enabled=True):
        self.total, self.stream, self.enabled = total, stream, enabled
        self.done = self.failed = self.retried = 0
        self.sim_seconds = 0.0
        self.started = time.monotonic()
        self.tty = enabled and hasattr(stream, "isatty") and stream.isatty()
        self._last_tenth = -1

    def update(self, result, final):
        if final:
            self.done += 1
            self.failed += bool(result["error"])
            self.sim_seconds += result["simSeconds"] if not result["error"] else 0
        else:
            self.retried += 1
        self.show()

    def line(self):
        elapsed = max(time.monotonic() - self.started, 1e-9)
        share = self.done / self.total if self.total else 1
        bar = "#" * int(share * 30)
        eta = (elapsed / self.done * (self.total - self.done)) if self.done else 0
        return (f"players {self.done}/{self.total} [{bar:<30}] {share:4.0%}  {self.failed} failed, "
                f"{self.retried} retried  {self.sim_seconds / 3600 / elapsed:.2f} player-h/s  "
                f"eta {int(eta) // 60}m{int(eta) % 60:02d}s")

    def show(self):
        if not self.enabled:
            return
        if self.tty:
            self.stream.write("\r" + self.line())
            self.stream.flush()
            return
        tenth = int(10 * self.done / self.total) if self.total else 10
        if tenth != self._last_tenth:
            self._last_tenth = tenth
            self.stream.write(self.line() + "\n")
            self.stream.flush()

    def close(self):
        if self.tty:
            self.stream.write("\n")
            self.stream.flush()


def _package_zip():
    """The simulator's own package as a zip, for workers of an existing cluster to import."""
    here = os.path.dirname(os.path.abspath(__file__))
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        for name in sorted(os.listdir(here)):
            if name.endswith(".py"):
                z.write(os.path.join(here, name), f"popitsim/{name}")
    path = os.path.join(tempfile.mkdtemp(prefix="popitsim-"), "popitsim.zip")
    with open(path, "wb") as f:
        f.write(buffer.getvalue())
    return path


def failed(plan, attempt, why):
    """The result of a player whose task never gave one."""
    return {"key": plan.key, "variant": plan.variant, "player": plan.player, "attempt": attempt, "error": why,
            "failedLaunch": None, "sessions": [], "progress": [], "row": None, "wallSeconds": 0.0,
            "popitSeconds": 0.0, "simSeconds": plan.play_seconds(), "keptIn": None}


class Cluster:
    """A Dask client on a local cluster or on the scheduler at `address`."""

    def __init__(self, address=None, workers=None, scratch=None):
        from dask.distributed import Client, LocalCluster
        logging.getLogger("distributed").setLevel(logging.CRITICAL)
        self.local = None
        self.address = address
        if address:
            try:
                self.client = Client(address, timeout="10s")
            except (OSError, TimeoutError) as e:
                raise SimError(f"cannot reach the Dask scheduler at {address}: {' '.join(str(e).split())}")
            try:
                self.client.upload_file(_package_zip())
            except Exception as e:  # what a worker raises on import comes back as itself
                raise SimError(f"the workers of {address} cannot load the simulator: {e}")
            self.workers = len(self.client.scheduler_info().get("workers", {}))
        else:
            self.workers = workers or os.cpu_count() or 1
            # A Ctrl-C is the simulator's to handle (it keeps what finished, then stops the cluster):
            # the worker processes start with it ignored, as they inherit it.
            previous = signal.signal(signal.SIGINT, signal.SIG_IGN)
            try:
                # One thread a worker: a worker waits on its popit and then reads its events in Python.
                self.local = LocalCluster(n_workers=self.workers, threads_per_worker=1, processes=True,
                                          dashboard_address=":0", silence_logs=logging.CRITICAL,
                                          local_directory=scratch)
                self.client = Client(self.local)
            finally:
                signal.signal(signal.SIGINT, previous)

    def run(self, plans, settings, progress, on_result):
        """Runs every plan; on_result(result, final) for each result (final: a success, or a failure
        after the retry). Returns the keys that never finished when interrupted (Ctrl-C), else []."""
        from dask.distributed import as_completed
        by_key = {p.key: p for p in plans}
        submitted = {}  # future -> (player key, attempt)

        def submit(key, attempt):
            future = self.client.submit(player.run, by_key[key], settings, attempt,
                                        key=f"player-{key}-{attempt}", pure=False)
            submitted[future] = (key, attempt)
            return future

        waiting = as_completed([submit(p.key, 0) for p in plans])
        pending = set(by_key)
        try:
            for future in waiting:
                key, attempt = submitted[future]
                try:
                    result = future.result()
                except Exception as e:  # the task itself broke (a lost worker, a bug): a failure
                    result = failed(by_key[key], attempt, f"the task failed: {e!r}")
                if result["error"] and attempt < RETRIES:
                    on_result(result, final=False)
                    progress.update(result, final=False)
                    waiting.add(submit(key, attempt + 1))
                    continue
                pending.discard(key)
                on_result(result, final=True)
                progress.update(result, final=True)
        except KeyboardInterrupt:
            for future in submitted:
                future.cancel()
            return sorted(pending)
        return []

    def close(self):
        try:
            self.client.close()
            if self.local:
                self.local.close()
        except Exception:  # shutting down after an interrupt may find the workers gone already
            pass
