# A fresh data folder boots through the six loading tasks and leaves a new game's saves behind; a
# second launch is no first session; a corrupt save is recovered from its backup or set aside; a
# broken shipped table stops a headless run with a failure.
source "$(dirname "$0")/lib/common.bash"

data="$work/data"
echo "0 consent accept" >"$work/script.txt"

launch() {  # launch NAME [ARGS...]: one 2 s headless run with its own events and state
    local name="$1"
    shift
    run_popit "$work/$name.out" "$work/$name.err" --headless --data-dir "$data" --now "$now" --seconds 2 \
        --script "$work/script.txt" --events "$work/$name.jsonl" --state "$work/$name.state.json" "$@"
}

launch first || fail "the first launch failed: $(cat "$work/first.err")"
python3 - "$data" "$work/first.jsonl" "$work/first.state.json" <<'PY' || fail "the first launch left the wrong data behind"
import json, os, re, sys
data, events, state = sys.argv[1], [json.loads(l) for l in open(sys.argv[2])], json.load(open(sys.argv[3]))
def read(name):
    with open(os.path.join(data, name), "rb") as f:
        return f.read().decode("utf-8")

kinds = ["0PopIt", "1PopIt", "2PopIt", "3PopIt", "4PopIt", "5PopIt", "Bean", "Soap", "Spinner"]
resources = json.loads(read("resources"))
assert resources == {"coins": 7, "diamonds": 0, "lands": 0, "resources": {k: 0 for k in kinds}}, resources
assert list(resources["resources"]) == kinds, resources
assert "\n" not in read("resources") and " " not in read("resources"), "compact JSON"
assert read("world_data") == '[{"id":1,"unlockedTiles":[101001,101022,101002],"coinPaid":{}}]', read("world_data")
login = json.loads(read("login_data"))
assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}[+-]\d\d:\d\d", login), login
assert login.startswith("2026-01-01T10:00:0"), login
prefs = json.load(open(os.path.join(data, "preferences.json")))
assert prefs["first_session"] == 1 and prefs["option_sfx"] == 1 and prefs["option_vibration"] == 1, prefs

loading = [e for e in events if e["type"] == "loading"]
assert [e.get("task") for e in loading] == ["LoadQVSDK", "LoadDatabase", "GameDataLoader", "QVSDKEventTracker.Initialize",
                                            "WorldSceneLoadingTask", "DelayLoader", None], loading
assert [round(e["fill"] * 6, 6) for e in loading] == [0, 1, 2, 3, 4, 5, 6], loading
assert loading[-1]["complete"] is True
assert not [e for e in events if e["type"] == "loading_failed"], events
assert not [e for e in events if e["type"] == "log" and e["level"] == "error" and "Save" in e["text"]], events
assert state["boot"] == {"firstSession": True, "loading": "complete"}, state["boot"]
assert state["totals"]["coins"] == 7 and state["totals"]["lands"] == 0, state["totals"]
assert "0826_internal" in state["scenes"], state["scenes"]
PY

launch second || fail "the second launch failed: $(cat "$work/second.err")"
python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); assert s["boot"]["firstSession"] is False, s["boot"]' \
    "$work/second.state.json" || fail "the second launch was a first session: $(cat "$work/second.state.json")"
[ -f "$data/resources.bak" ] || fail "the second save kept no backup of the first"

# A torn "resources" comes back from its backup; the torn bytes are kept aside.
printf '{"coins":7,"diam' >"$data/resources"
launch torn || fail "the launch with a torn save failed: $(cat "$work/torn.err")"
[ "$(cat "$data/resources.corrupt")" = '{"coins":7,"diam' ] || fail "the torn file was not set aside"
has_event "$work/torn.jsonl" 'e["type"] == "log" and e["level"] == "error" and "data/resources is unusable" in e["text"]'
has_event "$work/torn.jsonl" 'e["type"] == "log" and "restored from its backup" in e["text"]'
python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); assert s["boot"]["loading"] == "complete" and s["totals"]["coins"] == 7, s' \
    "$work/torn.state.json" || fail "the game did not start from the backup"

# Without a usable backup the game starts from the default; the earlier corrupt file stays.
printf 'garbage' >"$data/resources"
printf 'also garbage' >"$data/resources.bak"
launch lost || fail "the launch without a usable backup failed: $(cat "$work/lost.err")"
[ "$(cat "$data/resources.corrupt")" = '{"coins":7,"diam' ] || fail "the earlier corrupt file was overwritten"
[ "$(cat "$data/resources.corrupt.1")" = 'garbage' ] || fail "the second corrupt file was not set aside"
has_event "$work/lost.jsonl" 'e["type"] == "log" and "starts again from its default" in e["text"]'
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["coins"] == 7 and d["lands"] == 0, d' "$data/resources" ||
    fail "the default totals were not saved: $(cat "$data/resources")"

# A broken shipped table: the run logs which task failed and exits with a failure.
cp -r "$source_dir/resources" "$work/resources"
sed -i 's/^1,102019,2,1116,0,0,0,0,0,0/1,102019,2,1116,0,0,0,0,,0/' "$work/resources/TileData/tile_data.csv"
status=0
launch broken --resources "$work/resources" || status=$?
[ "$status" -ne 0 ] || fail "a boot that cannot load exited 0"
has_event "$work/broken.jsonl" 'e["type"] == "loading_failed" and e["task"] == "LoadDatabase" and "tile_open_landCount_count" in e["error"]'
grep -q "Loading failed at step 2 of 6 (LoadDatabase)" "$work/broken.err" || fail "stderr does not name the failed task: $(cat "$work/broken.err")"
