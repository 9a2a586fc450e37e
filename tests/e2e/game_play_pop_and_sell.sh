# On the shipped world a new player walks north over the start panel and pops all 16 bubbles
# (16 units of 0PopIt, counted in the saved totals), walks back south over the shop's slot (paying
# its 5 coins) and into the shop, which buys the 16 units at 1 coin each: 7 - 5 + 16 = 18 coins.
source "$(dirname "$0")/lib/common.bash"

cat >"$work/script.txt" <<'SCRIPT'
0 consent accept
1 move 0 1
2.6 move 0 -1
4.2 stop
5 move 0 -1
5.4 stop
SCRIPT

play() {  # play NAME SECONDS: one headless run of the script on a data folder of its own
    run_popit "$work/$1.out" "$work/$1.err" --headless --data-dir "$work/$1" --now "$now" --seconds "$2" \
        --script "$work/script.txt" --events "$work/$1.jsonl" --state "$work/$1.state.json" ||
        fail "the $1 run failed: $(cat "$work/$1.err")"
}

play popped 3
has_event "$work/popped.jsonl" 'e["type"] == "PlayerEnterTile" and e["tile"] == 101002'
python3 - "$work/popped.state.json" <<'PY' || fail "popping left the wrong totals: $(cat "$work/popped.state.json")"
import json, sys
state = json.load(open(sys.argv[1]))
assert state["totals"]["resources"]["0PopIt"] == 16, state["totals"]
assert state["player"]["inventory"]["0PopIt"] == 16, state["player"]
assert state["totals"]["coins"] == 7, state["totals"]
PY

play sold 8
has_event "$work/sold.jsonl" 'e["type"] == "LandUnlocked" and e["tile"] == 101033'
has_event "$work/sold.jsonl" 'e["type"] == "PlayerEnter" and e["objectType"] == "Shop"'
python3 - "$work/sold.jsonl" "$work/sold.state.json" "$work/sold" <<'PY' || fail "selling left the wrong totals"
import json, os, sys
events = [json.loads(l) for l in open(sys.argv[1])]
state = json.load(open(sys.argv[2]))
unlocked = next(e["t"] for e in events if e["type"] == "LandUnlocked")
entered = next(e["t"] for e in events if e["type"] == "PlayerEnter" and e.get("objectType") == "Shop")
assert unlocked < entered, (unlocked, entered)
assert state["totals"]["coins"] == 18, state["totals"]
assert state["totals"]["resources"]["0PopIt"] == 0, state["totals"]
assert state["player"]["inventory"]["0PopIt"] == 0, state["player"]
saved = json.load(open(os.path.join(sys.argv[3], "resources")))
assert saved["coins"] == 18 and saved["resources"]["0PopIt"] == 0, saved
PY
