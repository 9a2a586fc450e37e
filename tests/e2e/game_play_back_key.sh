# Escape is the back key: it opens the options and closes them again; in a storage it closes the
# storage's upgrade popup first, and only the next press opens the options.
source "$(dirname "$0")/lib/common.bash"

"$popit" --headless --data-dir "$work/data" --now "$now" --seconds 5 --script - --events "$work/events.jsonl" \
    --log-level error >"$work/out" 2>"$work/err" <<'SCRIPT' ||
0 consent accept
2 key Escape
3 key Escape
SCRIPT
    fail "the run failed: $(cat "$work/err")"
python3 - "$work/events.jsonl" <<'PY' || fail "Escape did not open then close the options: $(grep '"popup"' "$work/events.jsonl")"
import json, sys
popups = [(e["action"], e["id"]) for e in map(json.loads, open(sys.argv[1])) if e["type"] == "popup"]
assert popups == [("opened", "options"), ("closed", "options")], popups
PY

rm -rf "$work/data"
mkdir -p "$work/data"
echo '[{"id":1,"unlockedTiles":[101001,101022,101002,101004,101005],"coinPaid":{}}]' >"$work/data/world_data"
"$popit" --headless --data-dir "$work/data" --now "$now" --seconds 6 --script - --events "$work/storage.jsonl" \
    --state "$work/state.json" --log-level error >"$work/out" 2>"$work/err" <<'SCRIPT' ||
0 consent accept
1.5 move -1 -1
2.6 stop
3.5 key Escape
4.5 key Escape
SCRIPT
    fail "the storage run failed: $(cat "$work/err")"
has_event "$work/storage.jsonl" 'e["type"] == "PlayerEnter" and e["objectType"] == "Storage"'
python3 - "$work/storage.jsonl" <<'PY' || fail "Escape in a storage: $(grep -E '"popup"|StoragePopup' "$work/storage.jsonl")"
import json, sys
events = [e for e in map(json.loads, open(sys.argv[1]))]
popups = [(e["t"], e["action"]) for e in events if e["type"] == "popup"]
# The first press closed the storage popup: the options opened only at the second.
assert len(popups) == 1 and popups[0][1] == "opened" and popups[0][0] >= 4.5, popups
PY
