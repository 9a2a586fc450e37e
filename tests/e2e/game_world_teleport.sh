# teleport puts the player on a tile of the world (a locked one: onto its purchase slot); hidden and
# unknown tiles are warnings. The script comes from standard input.
source "$(dirname "$0")/lib/common.bash"

"$popit" --headless --data-dir "$work/data" --now "$now" --seconds 4 --script - --events "$work/events.jsonl" \
    --state "$work/state.json" --log-level error >"$work/out" 2>"$work/err" <<'SCRIPT' ||
0 consent accept
3 teleport 101005
3 teleport 5
3 teleport 101004
SCRIPT
    fail "the teleporting run failed: $(cat "$work/err")"
python3 - "$work/state.json" <<'PY' || fail "the player is not on tile 101004: $(cat "$work/state.json")"
import json, sys
state = json.load(open(sys.argv[1]))
tiles = {t["id"]: t for t in state["world"]["tiles"]}
assert tiles[101004]["state"] == "Locked" and tiles[101005]["state"] == "Invisible", (tiles[101004], tiles[101005])
assert state["player"]["tile"] == 101004, state["player"]
PY
has_event "$work/events.jsonl" 'e["type"] == "log" and e["text"] == "teleport 101005: the tile is hidden"'
has_event "$work/events.jsonl" 'e["type"] == "log" and e["text"] == "teleport 5: there is no tile with this id"'
has_event "$work/events.jsonl" 'e["type"] == "PlayerEnterTile" and e["t"] > 3'
