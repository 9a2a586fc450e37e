# A paused app runs no frames while time goes on; sleep moves the wall clock on; quit ends early
# with the quit notification.
source "$(dirname "$0")/lib/common.bash"

cat >"$work/script.txt" <<'SCRIPT'
1 pause
1 sleep 3600
3 resume
4 quit
SCRIPT
run_popit "$work/out" "$work/err" --headless --scene e2e_test --data-dir "$work/data" --now "$now" --seconds 60 \
    --script "$work/script.txt" --events "$work/events.jsonl" --state "$work/state.json" ||
    fail "the paused run failed: $(cat "$work/err")"
python3 - "$work/events.jsonl" "$work/state.json" <<'PY' || fail "pause and sleep went wrong: $(cat "$work/events.jsonl")"
import datetime, json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
state = json.load(open(sys.argv[2]))
def seconds(text):
    start = datetime.datetime.fromisoformat("2026-01-01T10:00:00+00:00")
    return (datetime.datetime.fromisoformat(text[:26] + text[27:]) - start).total_seconds()
pauses = [e for e in events if e["type"] == "TestAppPause"]
quits = [e for e in events if e["type"] == "TestAppQuit"]
assert [p["paused"] for p in pauses] == [True, False], pauses
# The pause is heard before the sleep; the resume after it, 2 s of real time later.
assert abs(seconds(pauses[0]["now"]) - 1.0) < 0.05, pauses[0]
assert abs(seconds(pauses[1]["now"]) - 3603.0) < 0.05, pauses[1]
assert len(quits) == 1 and abs(seconds(quits[0]["now"]) - 3604.0) < 0.05, quits
# No frames ran during the two paused seconds: the game's clock is two seconds behind.
assert abs(state["t"] - 2.0) < 0.05, state["t"]
assert abs(quits[0]["t"] - state["t"]) < 1e-9
PY

# The wall clock stops at the calendar's last instant, so the dates the game saves read back: a
# relaunch finds its last visit instead of an unreadable "login_data".
printf '0 consent accept\n1 pause\n1 sleep 315537897600\n2 quit\n' >"$work/late.txt"
run_popit "$work/out" "$work/err" --headless --data-dir "$work/late" --now "9999-12-31T23:00:00+01:00" --seconds 5 \
    --script "$work/late.txt" --state "$work/late.json" || fail "the run at the calendar's end failed: $(cat "$work/err")"
grep -q '"now": "9999-12-31T23:59:59.9999990+01:00"' "$work/late.json" || fail "the clock went past the end: $(cat "$work/late.json")"
run_popit "$work/out" "$work/err" --headless --data-dir "$work/late" --now "9999-12-31T23:00:00+01:00" --seconds 1 \
    --events "$work/late.jsonl" || fail "the relaunch at the calendar's end failed: $(cat "$work/err")"
! grep -q "login_data" "$work/late.jsonl" || fail "the saved visit did not read back: $(grep login_data "$work/late.jsonl")"
