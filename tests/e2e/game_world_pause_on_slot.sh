# A new player (7 coins) walks west onto the slot of the 15-coin tile and pays all 7 coins, then the
# app goes to the background while the player still stands there and is killed there (no quit).
# What the pause saved must hold both sides of the payment: 0 coins in "resources" and 7 paid in
# "world_data"; a relaunch shows the tile with 7 of 15 paid.
source "$(dirname "$0")/lib/common.bash"

data="$work/data"
cat >"$work/script.txt" <<'SCRIPT'
0 consent accept
1 move -1 0
1.6 stop
3 pause
SCRIPT

# The paused app idles until it is killed; the run is far longer than the test ever waits.
python3 - "$popit" "$data" "$now" "$work/script.txt" "$work/paused.err" <<'PY' || fail "the paused run: $(cat "$work/paused.err")"
import json, os, signal, subprocess, sys, time
popit, data, now, script, err = sys.argv[1:]
def saved():
    try:
        world = json.load(open(os.path.join(data, "world_data")))
        coins = json.load(open(os.path.join(data, "resources")))["coins"]
    except (OSError, ValueError, KeyError):
        return None
    paid = {p["Key"]: p["Value"] for p in world[0]["coinPaid"]}
    return coins, paid.get(101004, 0)
with open(err, "w") as stderr:
    run = subprocess.Popen([popit, "--headless", "--data-dir", data, "--now", now, "--seconds", "1000000000",
                            "--script", script], stdout=subprocess.DEVNULL, stderr=stderr)
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline and saved() != (0, 7) and run.poll() is None:
        time.sleep(0.1)
    still_running = run.poll() is None
    run.send_signal(signal.SIGKILL)
    run.wait()
assert still_running, "the paused run ended by itself before the check"
assert saved() == (0, 7), f"saved (coins, paid) = {saved()}, not (0, 7)"
PY

echo "0 consent accept" >"$work/relaunch.txt"
run_popit "$work/relaunch.out" "$work/relaunch.err" --headless --data-dir "$data" --now "$now" --seconds 1 \
    --script "$work/relaunch.txt" --state "$work/relaunch.state.json" ||
    fail "the relaunch failed: $(cat "$work/relaunch.err")"
python3 - "$work/relaunch.state.json" <<'PY' || fail "the relaunch lost the partial payment: $(cat "$work/relaunch.state.json")"
import json, sys
state = json.load(open(sys.argv[1]))
tiles = {t["id"]: t for t in state["world"]["tiles"]}
assert tiles[101004]["state"] == "Locked" and tiles[101004]["paid"] == 7 and tiles[101004]["cost"] == 15, tiles[101004]
assert state["totals"]["coins"] == 0, state["totals"]
PY
