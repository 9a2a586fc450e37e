# A storage with a hired helper earns while the app is closed. The first run sets it up on the
# shipped world (lib/hire_first_helper.script, as in game_play_helper_delivers.sh: 16 units
# delivered) and quits; the second launches 600 s after the first ended (its last save, at quit, a
# moment before the clock's end): 10 whole minutes × half the 16 bubbles of the group's one open
# panel = 80 units, capped by the free capacity of 60 - 16, so the storage holds 60. A relaunch
# with the clock set back earns nothing.
source "$(dirname "$0")/lib/common.bash"
data="$work/data"

echo "0 consent accept" >"$work/wait.txt"

launch() {  # launch NAME NOW SECONDS SCRIPT
    run_popit "$work/$1.out" "$work/$1.err" --headless --data-dir "$data" --now "$2" --seconds "$3" \
        --script "$4" --events "$work/$1.jsonl" --state "$work/$1.state.json" ||
        fail "the $1 run failed: $(cat "$work/$1.err")"
}
stored() {  # stored NAME: what storage 10101 holds at the end of that run
    python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); print(next(x for x in s["storages"] if x["id"] == 10101)["stored"])' \
        "$work/$1.state.json"
}

launch first "$now" 20 "$lib/hire_first_helper.script"
[ "$(stored first)" = 16 ] || fail "the helper delivered $(stored first), not 16"
grep -q '"2026-01-01T10:00:2' "$data/login_data" || fail "the quit did not record its time: $(cat "$data/login_data")"

launch later 2026-01-01T10:10:21+00:00 2 "$work/wait.txt"
[ "$(stored later)" = 60 ] || fail "600 s later the storage holds $(stored later), not 60"
python3 - "$work/later.state.json" <<'PY' || fail "the offline earning is not what the storage holds"
import json, sys
state = json.load(open(sys.argv[1]))
storage = next(s for s in state["storages"] if s["id"] == 10101)
assert storage["contents"] == {"0PopIt": 60}, storage
assert state["totals"]["secondsSinceLastLogin"] >= 600, state["totals"]
PY

# Emptied by the player's visit next time, then the clock is set back: nothing more is earned.
cat >"$work/empty.txt" <<'SCRIPT'
0 consent accept
1 move -1 0
1.9 move 0 -1
2.6 stop
SCRIPT
launch emptied 2026-01-01T10:10:30+00:00 4 "$work/empty.txt"
launch back 2026-01-01T09:00:00+00:00 2 "$work/wait.txt"
[ "$(stored emptied)" = 0 ] || fail "the visit left $(stored emptied) in the storage"
[ "$(stored back)" = "$(stored emptied)" ] || fail "a clock set back earned $(stored back) over $(stored emptied)"
