#!/usr/bin/python3
"""Throughput of the population simulator: simulated player-hours per wall second on a local
Dask cluster against the same players run one after another in one process, and what the
orchestration costs a player on top of its popit processes.

    sim/bench/throughput.py [--popit build/release/app/popit] [--players N] [--workers 1,4,8]
                            [--minutes M]

Every player is fresh (its own new data folder); each worker count runs its own copy of the same
players. Reported per worker count: wall time with and without starting the cluster, player-hours
per wall second, the speed-up over one after another and its share of linear, and the overhead per
player: the task's wall time beyond its popit processes (writing the plan, reading the events into
records), and the cluster's share of idle worker time (scheduling, start-up of tasks)."""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from popitsim import cluster, experiment, plan, player  # noqa: E402


def players(count, minutes):
    doc = {"seed": 1, "population": {"players": count},
           "play": {"days": 1, "sessionsPerDay": 2, "sessionMinutes": minutes / 2, "gapMinutes": 60,
                    "startJitterMinutes": 0}}
    return plan.players(experiment.from_document(doc, "bench"))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("--popit", default=os.path.join(root, "build", "release", "app", "popit"))
    parser.add_argument("--players", type=int, default=0, help="players per run (default: 3 per worker of the most)")
    parser.add_argument("--workers", default=str(os.cpu_count() or 1), help="worker counts, comma-separated")
    parser.add_argument("--minutes", type=float, default=20, help="play minutes per player")
    args = parser.parse_args()
    counts = [int(w) for w in args.workers.split(",")]
    n = args.players or 3 * max(counts)
    scratch = tempfile.mkdtemp(prefix="popit-sim-bench-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    settings = player.Settings(popit=os.path.abspath(args.popit), scratch=scratch)
    print(f"{n} players of {args.minutes:g} play minutes each; load average {os.getloadavg()[0]:.1f} on "
          f"{os.cpu_count()} cores at the start")

    try:
        run(args, counts, n, settings)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run(args, counts, n, settings):
    plans = players(n, args.minutes)
    started = time.monotonic()
    cpu = time.process_time()
    serial = [player.run(p, settings) for p in plans]
    serial_wall = time.monotonic() - started
    assert all(r["error"] is None for r in serial), [r["error"] for r in serial if r["error"]]
    hours = sum(r["simSeconds"] for r in serial) / 3600
    overhead = [(r["wallSeconds"] - r["popitSeconds"]) / r["popitSeconds"] for r in serial]
    print(f"one after another: {serial_wall:.1f} s wall ({time.process_time() - cpu:.1f} s CPU in the simulator), "
          f"{hours / serial_wall:.3f} player-h/s ({hours * 3600 / serial_wall:.0f}x real time); overhead per player "
          f"beyond popit {100 * statistics.median(overhead):.2f} % (median), {100 * max(overhead):.2f} % (most)")

    for workers in counts:
        t0 = time.monotonic()
        dask = cluster.Cluster(workers=workers)
        t1 = time.monotonic()
        results = []
        dask.run(plans, settings, cluster.Progress(n, enabled=False), lambda r, final: results.append(r))
        t2 = time.monotonic()
        dask.close()
        assert len(results) == n and all(r["error"] is None for r in results)
        wall = t2 - t1
        rate = hours / wall
        speedup = serial_wall / wall
        task = sum(r["wallSeconds"] for r in results)
        popit = sum(r["popitSeconds"] for r in results)
        worker_overhead = [(r["wallSeconds"] - r["popitSeconds"]) / r["popitSeconds"] for r in results]
        idle = max(0.0, workers * wall - task) / (workers * wall)
        print(f"local cluster, {workers:2d} workers: {wall:.1f} s wall ({t1 - t0:.1f} s more to start it), "
              f"{rate:.3f} player-h/s, speed-up {speedup:.2f} ({100 * speedup / workers:.0f} % of linear); "
              f"overhead per player beyond popit {100 * statistics.median(worker_overhead):.2f} % (median) in the "
              f"task, {100 * (task - popit) / popit:.2f} % over all; workers idle {100 * idle:.1f} % of the run")


if __name__ == "__main__":
    main()
