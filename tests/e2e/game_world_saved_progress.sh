# World 1 at a new game: the start tiles open, the slots around them shown, the bridge waiting for
# six lands, everything else hidden; a second launch restores unlocked tiles and partial payments
# from "world_data" and reveals what the saved unlocks reveal.
source "$(dirname "$0")/lib/common.bash"

data="$work/data"
echo "0 consent accept" >"$work/script.txt"

launch() {  # launch NAME: one 2 s headless run with its own events and state
    run_popit "$work/$1.out" "$work/$1.err" --headless --data-dir "$data" --now "$now" --seconds 2 \
        --script "$work/script.txt" --events "$work/$1.jsonl" --state "$work/$1.state.json"
}

launch fresh || fail "the first launch failed: $(cat "$work/fresh.err")"
if grep -q 'World generation stopped: there are no .* templates' "$work/fresh.jsonl"; then
    echo "skipped: the world scene has no templates for the objects on its tiles yet" >&2
    exit 77
fi

python3 - "$work/fresh.jsonl" "$work/fresh.state.json" "$data/world_data" <<'PY' || fail "the new world is not as designed"
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
state = json.load(open(sys.argv[2]))
world_words = ("World generation", "Scene/World", "decoration", "tile", "pop-it group", "shop")
errors = [e["text"] for e in events if e["type"] == "log" and e["level"] == "error"
          and any(w in e["text"] for w in world_words)]
assert not errors, errors
tiles = {t["id"]: t for t in state["world"]["tiles"]}
assert len(tiles) == 56, len(tiles)
opened = {101001, 101022, 101002}
shown = {101033, 101003, 101004, 101006, 101008, 101018}
for id, t in tiles.items():
    want = "Unlocked" if id in opened else "Locked" if id in shown else "Invisible"
    assert t["state"] == want, (id, t)
assert tiles[101018]["lockMode"] == "Land" and tiles[101018]["openLandCount"] == 6, tiles[101018]
assert tiles[101033] == {"id": 101033, "x": 11, "y": 13, "state": "Locked", "lockMode": "Coin", "cost": 5, "paid": 0}, tiles[101033]
assert json.load(open(sys.argv[3])) == [{"id": 1, "unlockedTiles": [101001, 101022, 101002], "coinPaid": {}}]
PY

# The shop tile bought and 4 of the 10 coins of the second panel paid in an earlier session.
printf '[{"id":1,"unlockedTiles":[101001,101022,101002,101033],"coinPaid":[{"Key":101003,"Value":4}]}]' >"$data/world_data"
launch restored || fail "the second launch failed: $(cat "$work/restored.err")"
python3 - "$work/restored.jsonl" "$work/restored.state.json" <<'PY' || fail "the saved progress was not restored"
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
tiles = {t["id"]: t for t in json.load(open(sys.argv[2]))["world"]["tiles"]}
assert tiles[101033]["state"] == "Unlocked", tiles[101033]
assert tiles[101005]["state"] == "Locked", tiles[101005]  # next to the shop tile
assert tiles[101003]["paid"] == 4 and tiles[101003]["cost"] == 10, tiles[101003]
assert not [e for e in events if e["type"] == "LandUnlocked"], "restoring broadcasts no unlock"
PY
