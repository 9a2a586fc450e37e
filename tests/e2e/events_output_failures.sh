# The event stream failing does not end the run: into a pipe closed early (`| head -1`) and onto a
# full disk (/dev/full) the run still plays to its end and saves at quit, says once on standard
# error that the events could not be written, and exits 1.
source "$(dirname "$0")/lib/common.bash"

# saved_at_quit DATA SECONDS STATE: the quit save is in DATA (its time is the end of the run) and
# holds the totals and tiles the run ended with.
saved_at_quit() {
    python3 - "$1" "$2" "$3" "$now" "$lib" <<'PY'
import datetime, json, os, sys
data, seconds, state, now = sys.argv[1], float(sys.argv[2]), json.load(open(sys.argv[3])), sys.argv[4]
sys.path.insert(0, sys.argv[5])
import saves
saved = saves.saved_at(json.load(open(os.path.join(data, "login_data"))))
played = (saved - datetime.datetime.fromisoformat(now)).total_seconds()
assert seconds <= played < seconds + 1, f"the last save was {played} s into a {seconds} s run"
assert state["t"] >= seconds, state["t"]
totals = json.load(open(os.path.join(data, "resources")))
assert totals["lands"] == state["totals"]["lands"], (totals, state["totals"])
world = json.load(open(os.path.join(data, "world_data")))
assert set(world[0]["unlockedTiles"]) == {t["id"] for t in state["world"]["tiles"] if t["state"] == "Unlocked"}
PY
}

# A pipe read for one line: the bot plays long enough that its events overflow the pipe once the
# reader is gone. Its progress lines go to standard error, as the events take standard output.
set +e
"$popit" --headless --bot --seconds 900 --data-dir "$work/piped" --now "$now" --log-level error --events - \
    --state "$work/piped.state.json" 2>"$work/piped.err" | head -1 >"$work/piped.out"
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 1 ] || fail "into a closed pipe popit exited $status, not 1; stderr: $(tail -5 "$work/piped.err")"
python3 "$lib/events.py" "$work/piped.out" 'i == 0' || fail "head did not get an event line: $(cat "$work/piped.out")"
others="$(grep -Ev '^bot[ :]' "$work/piped.err" || true)"
[ "$others" = "popit: the events could not be written to standard output: Broken pipe; no more are written" ] ||
    fail "the closed pipe was not reported once: $others"
grep -q '^bot: at the end: ' "$work/piped.err" || fail "the piped run did not play to its end: $(tail -3 "$work/piped.err")"
saved_at_quit "$work/piped" 900 "$work/piped.state.json" || fail "the piped run did not save at quit"

# A full disk: the first flush fails; the game plays on and saves.
cat >"$work/sell.txt" <<'SCRIPT'
0 consent accept
1 move 0 1
2.6 move 0 -1
4.2 stop
5 move 0 -1
5.4 stop
SCRIPT
expect_exit 1 "popit: the events could not be written to '/dev/full': No space left on device; no more are written" \
    --headless --data-dir "$work/full" --now "$now" --seconds 8 --script "$work/sell.txt" --log-level error \
    --events /dev/full --state "$work/full.state.json"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "the full disk was not reported on one line: $(cat "$work/err")"
saved_at_quit "$work/full" 8 "$work/full.state.json" || fail "the run onto a full disk did not save at quit"
python3 - "$work/full/resources" <<'PY' || fail "the run onto a full disk lost its sale: $(cat "$work/full/resources")"
import json, sys
saved = json.load(open(sys.argv[1]))
assert saved["coins"] == 18 and saved["resources"]["0PopIt"] == 0, saved
PY
