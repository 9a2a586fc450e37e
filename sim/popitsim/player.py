"""One player's run on a worker: its chain of popit launches on its own data folder, then the
records read from what they left. Runs in a Dask worker process (or in-process for tests)."""
import ctypes
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

from . import records, tables
from .plan import timeout_for

# How much of a failed launch's standard error the failure keeps.
ERROR_TAIL = 1500


class Settings:
    """What every player of a run shares: where popit is, where to work, what to keep."""

    def __init__(self, popit, scratch, keep=None, failed=None, timeout=None, resources=None):
        self.popit = popit          # the program (a path, or a name looked up on the worker's PATH)
        self.scratch = scratch      # a fast folder for the data folders (tmpfs when there is one)
        self.keep = keep            # folder to keep every player's files in, or None
        self.failed = failed        # folder to keep a failed player's files in, or None
        self.timeout = timeout      # wall seconds a launch may take; None: from its length
        self.resources = resources  # base resources folder; None: the program's own


def find_popit(name):
    path = shutil.which(name) if os.sep not in name else name
    if not path or not os.access(path, os.X_OK):
        return None
    return os.path.abspath(path)


def bundled_resources(popit):
    """The resources folder popit itself would use: beside the binary, else ../share/popit/resources."""
    folder = os.path.dirname(os.path.realpath(popit))
    beside = os.path.join(folder, "resources")
    if os.path.isdir(beside):
        return beside
    return os.path.normpath(os.path.join(folder, "..", "share", "popit", "resources"))


# Looked up here, not in the forked child, where loading a library is not safe.
try:
    _prctl = ctypes.CDLL(None, use_errno=True).prctl
except (OSError, AttributeError):
    _prctl = None


def _die_with_parent():
    # A popit whose worker goes away (the run was interrupted) quits instead of playing on.
    if _prctl:
        _prctl(1, int(signal.SIGTERM))  # PR_SET_PDEATHSIG


def _tail(path):
    try:
        with open(path, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - ERROR_TAIL))
            return f.read().decode("utf-8", "replace").strip()
    except OSError:
        return ""


def _launch(popit, plan, launch, folder, data, resources, device_file, timeout):
    """Runs one launch; (None, seconds) when it ended well, else (why, seconds)."""
    prefix = os.path.join(folder, f"launch{launch.index}")
    script = prefix + ".script"
    with open(script, "w", encoding="utf-8") as f:
        f.write(launch.script)
    command = [popit, "--headless", "--bot", *plan.popit_options(), "--data-dir", data, "--device", device_file,
               "--seed", str(launch.seed), "--now", launch.now, "--script", script,
               "--events", prefix + ".events.jsonl", "--state", prefix + ".state.json",
               "--events-log-level", "info", "--log-level", "warning"]
    if resources:
        command += ["--resources", resources]
    started = time.monotonic()
    with open(prefix + ".out.txt", "wb") as out, open(prefix + ".err.txt", "wb") as err:
        # Its own session: a Ctrl-C in the terminal reaches the simulator, not the players.
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                   start_new_session=True, preexec_fn=_die_with_parent)
        try:
            status = process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            return f"launch {launch.index} hung: no end after {timeout:g} s", time.monotonic() - started
    seconds = time.monotonic() - started
    if status == 0:
        return None, seconds
    how = f"was killed by signal {-status}" if status < 0 else f"exited with status {status}"
    tail = _tail(prefix + ".err.txt")
    return f"launch {launch.index} {how}" + (f": {tail}" if tail else ""), seconds


def run(plan, settings, attempt=0):
    """The player's result: a dict with its rows, or with `error` saying what went wrong."""
    started = time.monotonic()
    result = {"key": plan.key, "variant": plan.variant, "player": plan.player, "attempt": attempt,
              "error": None, "failedLaunch": None, "sessions": [], "progress": [], "row": None,
              "wallSeconds": 0.0, "popitSeconds": 0.0, "simSeconds": plan.play_seconds(), "keptIn": None}
    popit = find_popit(settings.popit)
    if not popit:
        result["error"] = f"no popit program at {settings.popit!r} on this worker"
        return result
    os.makedirs(settings.scratch, exist_ok=True)
    folder = tempfile.mkdtemp(prefix=f"{plan.variant}-{plan.player:05d}-", dir=settings.scratch)
    try:
        base = settings.resources or bundled_resources(popit)
        resources = tables.materialize(base, plan.tables, os.path.join(settings.scratch, "resources")) \
            if plan.tables else settings.resources
        with open(os.path.join(resources or base, "TileData", "tile_data.csv"), encoding="utf-8") as f:
            gated = records.gated_tiles(f.read())
        data = os.path.join(folder, "data")
        device_file = os.path.join(folder, "device.json")
        with open(device_file, "w", encoding="utf-8") as f:
            json.dump(plan.device, f, indent=1)
        with open(os.path.join(folder, "plan.json"), "w", encoding="utf-8") as f:
            json.dump(plan.to_json(), f, indent=1, default=str)
        readings = []
        for launch in plan.launches:
            why, seconds = _launch(popit, plan, launch, folder, data, resources, device_file,
                                   timeout_for(launch, settings.timeout))
            result["popitSeconds"] += seconds
            prefix = os.path.join(folder, f"launch{launch.index}")
            if why is None:
                try:
                    readings.append(records.read_launch(prefix + ".events.jsonl", prefix + ".state.json",
                                                        launch.sessions, gated))
                except (OSError, records.StreamError) as e:
                    why = f"launch {launch.index}: {e}"
            if why is not None:
                result["error"], result["failedLaunch"] = why, launch.index
                break
        if result["error"] is None:
            result["sessions"], result["progress"], result["row"] = records.player_records(plan, readings)
        keep = settings.keep or (settings.failed if result["error"] else None)
        if keep:
            dest = os.path.join(keep, plan.variant, f"{plan.player:05d}" + (f".try{attempt}" if result["error"] else ""))
            shutil.rmtree(dest, ignore_errors=True)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            shutil.move(folder, dest)
            result["keptIn"] = dest
    except OSError as e:
        result["error"] = f"cannot prepare the player's files: {e}"
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    result["wallSeconds"] = time.monotonic() - started
    return result
