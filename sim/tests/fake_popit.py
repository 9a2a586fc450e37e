#!/usr/bin/python3
"""A stand-in for popit in the simulator's tests: plays its script in no time and writes an event
stream and a state snapshot as popit would. Its device profile's "fake" member says how it goes:
"ok" (the default), "crash" (killed by a signal halfway), "hang", "refuse" (bad input, status 2),
"crash-once" (crashes while the profile's "marks" folder has no mark for this data folder's
player; then plays), "slow" (players from number "slowFrom" on sleep "sleep" seconds first). Every run's arguments
are appended to the file named by the environment's FAKE_POPIT_LOG."""
import json
import os
import signal
import sys
import time


def option(args, name, default=None):
    return args[args.index(name) + 1] if name in args else default


def main(args):
    if os.environ.get("FAKE_POPIT_LOG"):
        with open(os.environ["FAKE_POPIT_LOG"], "a") as f:
            f.write(json.dumps(args) + "\n")
    device = json.load(open(option(args, "--device"))) if "--device" in args else {}
    how = device.get("fake", "ok")
    if how == "refuse":
        print('popit: device profile x: member "fake" must be sensible', file=sys.stderr)
        return 2
    script = option(args, "--script")
    if not script:
        return 0  # a trial run
    folder = os.path.basename(os.path.dirname(option(args, "--data-dir")))  # VARIANT-PLAYER-random
    if how == "slow" and int(folder.rsplit("-", 2)[1]) >= device.get("slowFrom", 0):
        time.sleep(device.get("sleep", 1))
    if how == "hang":
        time.sleep(3600)
    if how == "crash-once":
        mark = os.path.join(device["marks"], folder.rsplit("-", 1)[0])
        if not os.path.exists(mark):
            open(mark, "w").close()
            how = "crash"
    lines = [line.split() for line in open(script) if line.strip()]
    events = open(option(args, "--events"), "w")
    paused, t = 0.0, 0.0
    lands = 0
    for words in lines:
        at, command = float(words[0]), words[1]
        t = at - paused
        if how == "crash" and command == "quit":
            events.flush()
            os.kill(os.getpid(), signal.SIGSEGV)
        if command == "pause":
            lands += 1
            events.write(json.dumps({"t": t, "type": "LandUnlocked", "tile": 101018}) + "\n")
            events.write(json.dumps({"t": t, "type": "script", "command": "pause", "args": []}) + "\n")
            events.write(json.dumps({"t": t, "type": "bot", "action": "pause", "lands": lands, "coins": 10}) + "\n")
            pause_at = at
        elif command == "resume":
            paused += at - pause_at
            events.write(json.dumps({"t": at - paused, "type": "script", "command": "resume", "args": []}) + "\n")
        elif command == "quit":
            events.write(json.dumps({"t": t, "type": "bot", "action": "quit", "lands": lands, "coins": 10}) + "\n")
    events.close()
    with open(option(args, "--state"), "w") as f:
        json.dump({"t": t, "totals": {"lands": lands, "coins": 10}}, f)
    os.makedirs(option(args, "--data-dir"), exist_ok=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
