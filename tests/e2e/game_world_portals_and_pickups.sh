# With app data whose rates make a portal or a pickup at every plain tile left (and a player past
# the tutorial), the first portal is a free trip (taken), the next tile left gets a pickup while
# the portal cools down (a video asked for: the network fills none, so it is let go), and a later
# portal asks for a video (declined with "No thanks"). The bot-free player does it all by script.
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
d="$work/data"
mkdir -p "$d"
echo '{"tuto_step": 7}' >"$d/preferences.json"
echo '{"ads": {"rewarded": {"fill": 0}}}' >"$work/device.json"

cat >"$work/script.txt" <<'SCRIPT'
0 consent accept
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
53.5 click dimple_no
130 move 1 0
130.6 stop
131 move -1 0
131.6 stop
132.5 click portal_no_thanks
SCRIPT
run_popit "$work/out" "$work/err" --headless --resources "$res" --data-dir "$d" --now "$now" --seconds 135 \
    --device "$work/device.json" --script "$work/script.txt" --events "$work/events.jsonl" --state "$work/state.json" ||
    fail "the run failed: $(cat "$work/err")"
python3 - "$work/events.jsonl" "$work/state.json" <<'PY' || fail "the portals and pickups went otherwise: $(grep -E 'portal|pickup|rv_not' "$work/events.jsonl")"
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
portal = [(e["action"], e["trial"]) for e in events if e["type"] == "portal"]
pickup = [e["action"] for e in events if e["type"] == "pickup"]
assert portal[:3] == [("spawned", True), ("entered", True), ("removed", True)] or portal[:2] == [("spawned", True), ("entered", True)], portal
assert ("returned", True) in portal, portal
assert portal[-2:] == [("spawned", False), ("removed", False)], portal
assert pickup[:2] == ["spawned", "taken"] and "rewarded" not in pickup, pickup
assert any(e["type"] == "RewardedVideoExposed" and e["placement"] == "simple_dimple" for e in events)
assert any(e["type"] == "RewardedVideoExposed" and e["placement"] == "portal" for e in events)
# The trial was asked as the first popup opened; a pickup was never paid without a video.
state = json.load(open(sys.argv[2]))
assert state["portal"]["current"] is None and state["pickup"]["current"] is None, (state["portal"], state["pickup"])
assert state["player"]["tile"] in (101001, 101022), state["player"]
PY
