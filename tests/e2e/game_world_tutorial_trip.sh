# A new player walks the tutorial on the shipped world with the debug coin key (teleporting next
# to each target and walking into its slot): buying 101007 at step 5 makes the sixth land, the
# bridge goes on sale and the free portal appears on 101022; the player takes the trip, pops on
# giant island 0 until the time is up, comes back and buys the bridge, which ends the tutorial.
# A relaunch in the middle resumes at the stored step.
source "$(dirname "$0")/lib/common.bash"

cat >"$work/first.txt" <<'SCRIPT'
0 consent accept
0.5 key Digit4
1.5 move 0 -1
2.5 stop
3 teleport 101002
3.1 move -1 0
4.5 stop
5 teleport 101001
5.1 move -1 0
6.5 stop
7 teleport 101004
7.1 move 0 -1
8.5 stop
SCRIPT
cat >"$work/resumed.txt" <<'SCRIPT'
0.5 teleport 101022
0.6 move 0 1
2 stop
2.5 teleport 101004
2.6 move -1 0
4 stop
SCRIPT
# The whole walk in one launch: the rest of the steps, the trip and the bridge.
sed -n '1,13p' "$work/first.txt" >"$work/whole.txt"
cat >>"$work/whole.txt" <<'SCRIPT'
9 teleport 101022
9.1 move 0 1
10.5 stop
11 teleport 101004
11.1 move -1 0
12.5 stop
14 teleport 101022
15 click portal_trial
20 move 0 1
23 move 1 0
23.5 move 0 -1
26 stop
62 teleport 101022
62.1 move 1 0
65 stop
SCRIPT

# A relaunch after step 3 resumes at step 4.
d="$work/relaunch"
run_popit "$work/first.out" "$work/first.err" --headless --data-dir "$d" --now "$now" --seconds 10 \
    --script "$work/first.txt" --events "$work/first.jsonl" --state "$work/first.state.json" ||
    fail "the first run failed: $(cat "$work/first.err")"
python3 - "$work/first.jsonl" "$work/first.state.json" <<'PY' || fail "the first run did not do steps 0 to 3"
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
steps = [e["stepIdx"] for e in events if e["type"] == "TutorialCompleted"]
assert steps == [0, 1, 2, 3], steps
state = json.load(open(sys.argv[2]))
assert state["tutorial"]["step"] == 4 and state["tutorial"]["target"] == 101006, state["tutorial"]
assert not state["tutorial"]["completed"], state["tutorial"]
PY
run_popit "$work/resumed.out" "$work/resumed.err" --headless --data-dir "$d" --now "2026-01-01T10:05:00+00:00" --seconds 5 \
    --script "$work/resumed.txt" --events "$work/resumed.jsonl" --state "$work/resumed.state.json" ||
    fail "the relaunch failed: $(cat "$work/resumed.err")"
python3 - "$work/resumed.jsonl" <<'PY' || fail "the relaunch did not resume at step 4"
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
steps = [e["stepIdx"] for e in events if e["type"] == "TutorialCompleted"]
assert steps == [4, 5], steps
PY

d="$work/whole"
run_popit "$work/whole.out" "$work/whole.err" --headless --data-dir "$d" --now "$now" --seconds 68 \
    --script "$work/whole.txt" --events "$work/whole.jsonl" --state "$work/whole.state.json" ||
    fail "the whole walk failed: $(cat "$work/whole.err")"
ev="$work/whole.jsonl"
has_event "$ev" 'e["type"] == "portal" and e["action"] == "spawned" and e["tile"] == 101022 and e["trial"] and e["island"] == 0'
has_event "$ev" 'e["type"] == "PlayerEnter" and e["objectType"] == "GiantPopIt"'
has_event "$ev" 'e["type"] == "giant_island" and e["action"] == "failed" and e["popped"] > 0 and e["timeLeft"] == 0'
has_event "$ev" 'e["type"] == "PlayerExit" and e["objectType"] == "GiantPopIt"'
python3 - "$ev" "$work/whole.state.json" "$d/preferences.json" <<'PY' || fail "the walk did not finish the tutorial after the trip"
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
steps = [e["stepIdx"] for e in events if e["type"] == "TutorialCompleted"]
assert steps == list(range(7)), steps
kinds = [e["action"] for e in events if e["type"] == "portal"]
assert kinds[:2] == ["spawned", "entered"] and "returned" in kinds, kinds
spawned = next(e["t"] for e in events if e["type"] == "portal")
step5 = next(e["t"] for e in events if e["type"] == "TutorialCompleted" and e["stepIdx"] == 5)
assert spawned == step5, (spawned, step5)
back = next(e["t"] for e in events if e["type"] == "portal" and e["action"] == "returned")
done = next(e["t"] for e in events if e["type"] == "TutorialCompleted" and e["stepIdx"] == 6)
assert back < done, (back, done)
state = json.load(open(sys.argv[2]))
assert state["tutorial"]["completed"], state["tutorial"]
assert state["totals"]["resources"]["0PopIt"] + state["totals"]["resources"]["1PopIt"] > 16, state["totals"]
prefs = json.load(open(sys.argv[3]))
assert prefs["tuto_step"] == 7 and prefs["portal_interacted"] == 1, prefs
PY
