"""popit-sim EXPERIMENT --out DIR [--players N] [--scheduler tcp://HOST:PORT] [options]

Exit status: 0 when every player run finished, 1 when some failed twice (the tables and the report
are written all the same), 2 on bad input (nothing runs), 130 when interrupted (what finished is
kept and the report says what is missing)."""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from . import cluster, experiment as experiments, plan as plans_, player, tables
from .errors import ExperimentError, SimError

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Without --popit and without an installed popit: the source tree's release build.
SOURCE_BUILD = os.path.join(os.path.dirname(HERE), "build", "release", "app", "popit")
OUR_FILES = ("experiment.json", "report.html", "players.csv", "sessions.csv", "progress.csv", "comparison.csv",
             "failures.csv", "timing.csv", "plots", "players", "failed", "variants")


def arguments(argv):
    parser = argparse.ArgumentParser(prog="popit-sim", description="Plays a population of headless popit players "
                                     "through days of sessions under variants of the configuration, and reports.")
    parser.add_argument("experiment", help="the experiment file (YAML or JSON)")
    parser.add_argument("--out", required=True, metavar="DIR", help="output folder (made; a previous run's is replaced)")
    parser.add_argument("--players", type=int, metavar="N", help="players in the population, instead of the file's")
    parser.add_argument("--scheduler", metavar="tcp://HOST:PORT", help="an existing Dask cluster (default: a local one)")
    parser.add_argument("--workers", type=int, metavar="N", help="worker processes of the local cluster (default: the cores)")
    parser.add_argument("--popit", metavar="PATH", help="the popit program (default: popit on the PATH, else the "
                        "source tree's release build)")
    parser.add_argument("--resources", metavar="DIR", help="app data for every player (default: popit's own)")
    parser.add_argument("--timeout", type=float, metavar="S", help="wall seconds one launch may take before it counts "
                        "as hung (default: 60 plus a quarter of its play time)")
    parser.add_argument("--scratch", metavar="DIR", help="where the players' data folders live while they play "
                        "(default: /dev/shm, else the temporary folder)")
    parser.add_argument("--keep-players", action="store_true", help="keep every player's files in DIR/players")
    parser.add_argument("--quiet", action="store_true", help="no progress bar")
    args = parser.parse_args(argv)
    if args.players is not None and args.players < 1:
        parser.error("--players must be at least 1")
    if args.workers is not None and args.workers < 1:
        parser.error("--workers must be at least 1")
    if args.timeout is not None and not args.timeout > 0:
        parser.error("--timeout must be more than 0 seconds")
    if args.scheduler and not re.match(r"^(tcp|tls|inproc|ws|wss|ucx)://[^\s/]+$", args.scheduler):
        parser.error(f"--scheduler expects an address like tcp://HOST:PORT, not {args.scheduler!r}")
    return args


def resolve_popit(given, remote):
    """The popit to run: given, else on the PATH, else the source build. None with a remote cluster
    means the workers find their own."""
    if given:
        found = player.find_popit(given)
        if found:
            return found
        if remote and os.sep not in given:
            return None
        raise SimError(f"cannot run popit at {given!r}")
    found = player.find_popit("popit") or player.find_popit(SOURCE_BUILD)
    if not found and not remote:
        raise SimError("no popit program: install it (cmake --install) or pass --popit PATH")
    return found


def prepare_out(out):
    if os.path.exists(out) and not os.path.isdir(out):
        raise SimError(f"--out {out} is not a folder")
    if os.path.isdir(out):
        names = set(os.listdir(out))
        if names and "experiment.json" not in names:
            raise SimError(f"--out {out} holds other files; give an empty or new folder (or a previous run's)")
        for name in names & set(OUR_FILES):
            path = os.path.join(out, name)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    os.makedirs(out, exist_ok=True)


def default_scratch():
    shm = "/dev/shm"
    if os.path.isdir(shm) and os.access(shm, os.W_OK):
        return shm
    return tempfile.gettempdir()


def preflight(popit, plans, experiment, resources_for, workers):
    """Every distinct device profile and every variant's resources once through popit itself, so a
    malformed profile or tables the game cannot boot with are found before anything runs."""
    checks = {}
    for p in plans:
        text = json.dumps(p.device, sort_keys=True)
        checks.setdefault((text, p.variant), p)
    seen_resources = set()
    work = tempfile.mkdtemp(prefix="popit-sim-check-")

    def one(item):
        (text, variant), p = item
        folder = tempfile.mkdtemp(dir=work)
        device = os.path.join(folder, "device.json")
        with open(device, "w", encoding="utf-8") as f:
            f.write(text)
        resources = resources_for[variant]
        boot = bool(p.tables) and resources not in seen_resources
        seen_resources.add(resources)
        # The bot taps the privacy popup's accept, without which a fresh data folder does not boot.
        command = [popit, "--headless", "--bot", "--data-dir", os.path.join(folder, "data"), "--device", device,
                   "--log-level", "warning", "--seconds", "2" if boot else "0"]
        if resources:
            command += ["--resources", resources]
        done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, timeout=120)
        return p, done.returncode, done.stderr, boot

    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, workers)) as pool:
            for p, status, err, boot in pool.map(one, sorted(checks.items(), key=lambda kv: kv[1].key)):
                index = [v.name for v in experiment.variants].index(p.variant)
                lines = [line for line in err.splitlines() if line.strip()]
                unknown = [m.group(1) for line in lines for m in [re.search(r'unknown member "([^"]+)" ignored', line)] if m]
                if unknown:
                    raise ExperimentError(f"population.device.{unknown[0]}", "unknown member of the device profile")
                if status == 2:
                    why = lines[-1] if lines else "refused"
                    why = re.sub(r"^popit: device profile [^:]*: ", "", why)
                    raise ExperimentError("population.device", f"player {p.player}'s profile (variant {p.variant}) "
                                          f"was refused: {why}")
                if status != 0 and boot:
                    errors = [line for line in lines if line.startswith("error")] or lines[-1:]
                    raise ExperimentError(f"variants[{index}].tables", "the game does not boot with these tables: " +
                                          "; ".join(errors[:3]))
                if status != 0:
                    raise SimError(f"popit failed a trial run (status {status}): {lines[-1] if lines else ''}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def _stop(signum, frame):
    raise KeyboardInterrupt


def main(argv=None):
    args = arguments(sys.argv[1:] if argv is None else argv)
    started = time.monotonic()
    # Stopped from outside (a batch system's kill), the run ends as after Ctrl-C: what finished is kept.
    main_thread = threading.current_thread() is threading.main_thread()
    previous = signal.signal(signal.SIGTERM, _stop) if main_thread else None
    try:
        return run(args, started)
    except ExperimentError as e:
        print(f"popit-sim: {args.experiment}: {e}", file=sys.stderr)
        return 2
    except SimError as e:
        print(f"popit-sim: {e}", file=sys.stderr)
        return e.status
    except KeyboardInterrupt:
        print("popit-sim: interrupted before any player ran", file=sys.stderr)
        return 130
    finally:
        if main_thread:
            signal.signal(signal.SIGTERM, previous)


def run(args, started):
    experiment = experiments.load(args.experiment, args.players)
    popit = resolve_popit(args.popit, bool(args.scheduler))
    base = args.resources or (player.bundled_resources(popit) if popit else None)
    if args.resources and not os.path.isdir(args.resources):
        raise SimError(f"--resources {args.resources} is no folder")
    if base and os.path.isdir(base):
        experiments.verify_tables(experiment, base)
    plans = plans_.players(experiment)
    scratch_root = args.scratch or default_scratch()
    scratch = tempfile.mkdtemp(prefix="popit-sim-", dir=scratch_root) if not args.scheduler else \
        os.path.join(scratch_root, f"popit-sim-{os.getpid()}-{int(time.time())}")
    try:
        resources_for = {}
        if popit and base and os.path.isdir(base):
            for v in experiment.variants:
                resources_for[v.name] = tables.materialize(base, v.tables, os.path.join(scratch, "resources")) \
                    if v.tables else args.resources
            preflight(popit, plans, experiment, resources_for, args.workers or os.cpu_count() or 1)
        # An unreachable scheduler is bad input too: found before the output folder is touched.
        dask = cluster.Cluster(args.scheduler, args.workers, scratch)
        out = os.path.abspath(args.out)
        try:
            prepare_out(out)
        except SimError:
            dask.close()
            raise
        with open(os.path.join(out, "experiment.json"), "w", encoding="utf-8") as f:
            json.dump(experiment.to_json(), f, indent=1, default=str)
        # A bare name given for a cluster of its own is looked up by each worker; else every worker
        # runs the program found here.
        bare = args.popit and os.sep not in args.popit
        workers_popit = args.popit if args.scheduler and bare else popit or "popit"
        settings = player.Settings(popit=workers_popit, scratch=scratch,
                                   keep=os.path.join(out, "players") if args.keep_players else None,
                                   failed=os.path.join(out, "failed"), timeout=args.timeout,
                                   resources=args.resources and os.path.abspath(args.resources))
        return play(args, experiment, plans, settings, out, started, dask)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def play(args, experiment, plans, settings, out, started, dask):
    rows = {"players": [], "sessions": [], "progress": [], "failures": [], "timing": []}

    def on_result(result, final):
        rows["timing"].append({k: result[k] for k in ("variant", "player", "attempt", "simSeconds", "wallSeconds",
                                                      "popitSeconds")})
        if result["error"]:
            rows["failures"].append({"variant": result["variant"], "player": result["player"],
                                     "attempt": result["attempt"], "final": final, "launch": result["failedLaunch"],
                                     "error": result["error"], "keptIn": result["keptIn"]})
            return
        rows["players"].append(result["row"])
        rows["sessions"].extend(result["sessions"])
        rows["progress"].extend(result["progress"])

    progress = cluster.Progress(len(plans), enabled=not args.quiet)
    missing = []
    try:
        missing = dask.run(plans, settings, progress, on_result)
    finally:
        progress.close()
        dask.close()
    interrupted = bool(missing)
    from . import report
    report.write(out, experiment, args.experiment, rows["players"], rows["sessions"], rows["progress"],
                 rows["failures"], rows["timing"], missing, time.monotonic() - started, dask.workers, interrupted,
                 len(plans))
    failed = sum(1 for f in rows["failures"] if f["final"])
    summary = (f"popit-sim: {len(rows['players'])} of {len(plans)} player runs finished, {failed} failed"
               + (f", {len(missing)} missing (interrupted)" if missing else "") + f"; report: {os.path.join(out, 'report.html')}")
    print(summary, file=sys.stderr)
    if interrupted:
        return 130
    return 1 if failed else 0
