# On the shipped world (lib/hire_first_helper.script) helper 1 is hired. It walks out over the
# path and the spawn tile to the start panel, pops it and carries the yield home: 16 units of
# 0PopIt in the storage within 20 seconds, and its level saved.
source "$(dirname "$0")/lib/common.bash"
data="$work/data"


run_popit "$work/out" "$work/err" --headless --data-dir "$data" --now "$now" --seconds 20 \
    --script "$lib/hire_first_helper.script" --events "$work/events.jsonl" --state "$work/state.json" ||
    fail "the run failed: $(cat "$work/err")"
for tile in 101033 101005 101004; do
    has_event "$work/events.jsonl" "e['type'] == 'LandUnlocked' and e['tile'] == $tile"
done
has_event "$work/events.jsonl" 'e["type"] == "PlayerEnter" and e["objectType"] == "Storage"'
has_event "$work/events.jsonl" 'e["type"] == "Upgrade" and e["name"] == "helper10101_0_lv0" and e["currency"] == "coins" and e["cost"] == 30'
if grep -q '"storage_helper1: there is no' "$work/events.jsonl"; then fail "the popup's hire button was not there"; fi
python3 - "$work/state.json" "$data" <<'PY' || fail "the helper did not deliver: $(cat "$work/state.json")"
import json, os, sys
state = json.load(open(sys.argv[1]))
storage = next(s for s in state["storages"] if s["id"] == 10101)
assert storage["unlocked"], storage
assert storage["helpers"][0]["level"] == 1, storage
assert storage["helpers"][0]["state"] != "inactive", storage
assert storage["contents"].get("0PopIt", 0) == 16, storage
assert state["totals"]["resources"]["0PopIt"] == 0, "a helper's yield never reaches the totals"
assert state["totals"]["coins"] == 7 + 1000 - 5 - 25 - 15 - 30, state["totals"]
saved = json.load(open(os.path.join(sys.argv[2], "storage_data")))
record = next(r["Value"] for r in saved if r["Key"] == 10101)
assert record["popitGroupLevels"] == [1, 0, 0], saved
assert json.load(open(os.path.join(sys.argv[2], "inventory_storage_10101"))) == {"0PopIt": 16}
PY
