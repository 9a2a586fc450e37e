# Rewarded videos pay for the game's offers: with app data whose rates put a portal or a pickup
# at every plain tile left (and a player past the tutorial), a pickup's coins and a portal trip
# after the free one are each paid by a watched video and each lost when `ad close` ends the
# video before its reward; a superpower at a shrine the same.
source "$(dirname "$0")/lib/common.bash"

res="$work/resources"
cp -r "$source_dir/resources" "$res"
python3 - "$res/GameData/game_config.csv" <<'PY'
import sys
path = sys.argv[1]
text = open(path).read()
for key, value in (("king_rate", "1"), ("open_rate", "1"), ("gold_rate", "0")):
    lines = [l if f",{key}," not in l else ",".join(l.split(",")[:3] + [value]) for l in text.splitlines()]
    text = "\n".join(lines) + "\n"
open(path, "w").write(text)
PY

# The walks of the portal test: the free trip at 5.5 s, a pickup at 52.5 s, a paid portal at 132.5 s.
walks='0 consent accept
1 move 0 -1
2 stop
2.2 move 0 1
2.9 stop
5.5 click portal_trial
50 move 1 0
50.6 stop
51 move -1 0
51.6 stop
52.5 click dimple_claim
130 move 1 0
130.6 stop
131 move -1 0
131.6 stop
132.5 click portal_watch'
printf '%s\n' "$walks" >"$work/watched.txt"
# Declined: the close button, once offered, before the video's end; the popups are answered once the
# outcome has settled (a second after the close).
printf '%s\n60 ad close\n62.5 click dimple_no\n140 ad close\n142.5 click portal_no_thanks\n' "$walks" | sort -s -g -k1,1 >"$work/declined.txt"

for run in watched declined; do
    d="$work/$run"
    mkdir -p "$d"
    echo '{"tuto_step": 7}' >"$d/preferences.json"
    run_popit "$work/out" "$work/err" --headless --resources "$res" --data-dir "$d" --now "$now" --seconds 165 \
        --script "$work/$run.txt" --events "$work/$run.jsonl" --state "$work/$run.state.json" ||
        fail "the $run run failed: $(cat "$work/err")"
done
python3 - "$work" <<'PY' || fail "the offers went otherwise: $(grep -hE '"(portal|pickup|adNetwork)"' "$work"/*.jsonl | cut -c1-160 | head -40)"
import json, sys
def load(run):
    return [json.loads(l) for l in open(f"{sys.argv[1]}/{run}.jsonl")]
for run in ("watched", "declined"):
    events = load(run)
    portal = [(e["action"], e["trial"]) for e in events if e["type"] == "portal"]
    pickup = [e["action"] for e in events if e["type"] == "pickup"]
    shown = [e["placement"] for e in events if e["type"] == "adNetwork" and e["action"] == "shown" and e["format"] == "rewarded"]
    assert shown == ["simple_dimple", "portal"], (run, shown)
    rewarded = [e for e in events if e["type"] == "adNetwork" and e["action"] == "rewarded"]
    closed = [e for e in events if e["type"] == "adNetwork" and e["action"] == "closed"]
    state = json.load(open(f"{sys.argv[1]}/{run}.state.json"))
    assert state["ads"]["screen"] is None, state["ads"]
    if run == "watched":
        assert "rewarded" in pickup, pickup
        assert ("entered", False) in portal, portal
        assert len(rewarded) == 2 and all(e["rewardEarned"] for e in closed), (rewarded, closed)
        assert state["ads"]["rewarded"]["succeeded"] == 2, state["ads"]
    else:
        assert "rewarded" not in pickup, pickup
        assert ("entered", False) not in portal, portal
        assert not rewarded and not any(e["rewardEarned"] for e in closed), (rewarded, closed)
        assert state["ads"]["rewarded"]["canceled"] == 2, state["ads"]
PY

# A superpower at the shrine of 101016 (a world with ten lands and the shrine's tile open):
# declined by `ad close` (its popup closes with the tap), then asked for again on the next visit and
# watched.
d="$work/shrine"
mkdir -p "$d"
echo '{"tuto_step": 7}' >"$d/preferences.json"
python3 - "$d" <<'PY'
import json, sys
tiles = [101001, 101022, 101002, 101033, 101003, 101004, 101006, 101005, 101008, 101007, 101009, 101010, 101016]
json.dump([{"id": 1, "unlockedTiles": tiles, "coinPaid": []}], open(sys.argv[1] + "/world_data", "w"))
json.dump({"coins": 0, "diamonds": 0, "lands": len(tiles), "resources": {}}, open(sys.argv[1] + "/resources", "w"))
PY
printf '0 consent accept\n3 teleport 101016\n4 click superpower_yes\n12 ad close\n14 teleport 101010\n15 teleport 101016\n16 click superpower_yes\n' >"$work/shrine.txt"
run_popit "$work/out" "$work/err" --headless --data-dir "$d" --now "$now" --seconds 40 --script "$work/shrine.txt" \
    --events "$work/shrine.jsonl" || fail "the shrine run failed: $(cat "$work/err")"
python3 - "$work/shrine.jsonl" <<'PY' || fail "the superpower went otherwise: $(grep -E '"(superpower|adNetwork)"' "$work/shrine.jsonl" | cut -c1-160)"
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
net = [(e["action"], e.get("rewardEarned")) for e in events if e["type"] == "adNetwork" and e["format"] == "rewarded"
       and e["action"] in ("shown", "closed", "rewarded")]
assert net == [("shown", None), ("closed", False), ("shown", None), ("rewarded", None), ("closed", True)], net
on = [e["t"] for e in events if e["type"] == "superpower" and e["action"] == "on"]
second = [e["t"] for e in events if e["type"] == "adNetwork" and e["action"] == "shown"][1]
assert len(on) == 1 and on[0] > second, (on, second)
PY
