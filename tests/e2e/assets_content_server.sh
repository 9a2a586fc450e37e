# Remote assets against a loopback content server: a device profile points the app at it, a
# resources copy declares the resources, and the `assets` script commands drive the service.
# The files and metas under the data folder, the events and the log lines are checked; a relaunch
# is served from the cache without a request, and the start-up cleanup removes what it must.
source "$(dirname "$0")/lib/common.bash"

data="$work/data"
site="$work/site"
resources="$work/resources"
mkdir -p "$site/cards" "$site/ads"
cp -r "$source_dir/resources" "$resources"
cp "$source_dir/resources/StreamingAssets/welcome_card.png" "$site/cards/hd.png"
cp "$source_dir/resources/StreamingAssets/welcome_card.png" "$site/ads/banner.png"
printf 'not an image' >"$site/cards/broken.png"

# The shipped configuration with three more resources: a card with sd/hd variants, one that is
# not an image, one whose server stalls.
python3 - "$resources/Core/config.json" <<'PY'
import json, sys
path = sys.argv[1]
config = json.load(open(path))
node = config["CoreAssets"]
node["timeout"] = 1000
node["resources"] += [
    {"identifier": "card", "variants": [
        {"identifier": "sd", "requiredVersion": 1, "serverRelativePath": "cards/sd.png"},
        {"identifier": "hd", "requiredVersion": 2, "serverRelativePath": "cards/hd.png"}]},
    {"identifier": "broken", "defaultVariant": {"serverRelativePath": "cards/broken.png"}},
    {"identifier": "slow", "defaultVariant": {"serverRelativePath": "stall/cards/hd.png"}},
]
json.dump(config, open(path, "w"), indent=2)
PY

python3 "$lib/content_server.py" "$site" "$work/port" "$work/requests.log" 60 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(cat "$work/port")"
echo "{\"peers\": {\"contentServer\": \"http://127.0.0.1:$port\"}}" >"$work/device.json"

launch() {  # launch NAME SCRIPT: one headless run with its own events, state and log
    run_popit "$work/$1.out" "$work/$1.err" --headless --data-dir "$data" --resources "$resources" \
        --device "$work/device.json" --now "$now" --seconds 3 --log-level info --script "$2" \
        --events "$work/$1.jsonl" --state "$work/$1.state.json"
}

cat >"$work/first.txt" <<'S'
0.1 assets load-texture welcome_card
0.2 assets default-variant hd
0.3 assets load-texture card
0.4 assets download card sd
0.5 assets load-texture broken
0.6 assets load-texture slow
0.7 assets temp http://127.0.0.1:PORT/ads/banner.png 1
0.8 assets load-texture card nope
S
sed -i "s/PORT/$port/" "$work/first.txt"
launch first "$work/first.txt" || fail "the first launch failed: $(cat "$work/first.err")"

python3 - "$data" "$work/first.jsonl" "$work/first.state.json" "$work/requests.log" <<'PY' || fail "the first launch did not leave what it should"
import json, os, sys
data, events, state, requests = sys.argv[1], [json.loads(l) for l in open(sys.argv[2])], json.load(open(sys.argv[3])), open(sys.argv[4]).read().split()
done = {(e["name"], e.get("variant", "")): e for e in events if e["type"] == "asset" and e["phase"] == "finished"}
assert done[("welcome_card", "")]["source"] == "streamingAssets" and done[("welcome_card", "")]["success"], done
hd = done[("card", "hd")]
assert hd["success"] and hd["source"] == "server" and hd["destination"] == "AssetBundles/card/hd", hd
assert open(os.path.join(data, "AssetBundles/card/hd.meta")).read() == '{"fileVersion":2,"mimeType":"image/png","fileExtension":""}'
sd = done[("card", "sd")]
assert not sd["success"] and sd["status"] == 400, sd  # the server has no sd card
assert not os.path.exists(os.path.join(data, "AssetBundles/card/sd"))
broken = done[("broken", "")]
assert broken["status"] == 200 and broken["error"] == "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.", broken
slow = done[("slow", "")]
assert slow["status"] == 1 and slow["error"] == "Request timed out.", slow
assert not os.path.exists(os.path.join(data, "AssetBundles/slow")) and not os.path.exists(os.path.join(data, "AssetBundles/slow.part"))
banner = [f for f in os.listdir(os.path.join(data, "Temp")) if f.startswith("banner_")]
assert sorted(banner)[0].endswith(".meta") and any(f.endswith(".png") for f in banner), banner
progress = [e for e in events if e["type"] == "asset" and e["phase"] == "progress" and e["name"] == "card"]
assert progress and progress[-1]["percent"] == 100, progress
errors = [e["text"] for e in events if e["type"] == "log" and e["level"] == "error"]
assert any('Variant with identifier \\"nope\\" does not exist in \\"card\\" resource.' in t or
           'Variant with identifier "nope" does not exist in "card" resource.' in t for t in errors), errors
resources = {(r["name"], r["variant"]): r for r in state["assets"]["resources"]}
assert resources[("card", "hd")]["upToDate"] and resources[("card", "hd")]["cachedVersion"] == 2, resources
assert resources[("welcome_card", "")]["upToDate"], resources
assert len(state["assets"]["temporary"]) == 1, state["assets"]
assert "/cards/hd.png" in requests and "/ads/banner.png" in requests, requests
PY
grep -q 'info: Downloading resource "card" variant "hd" from remote server...' "$work/first.err" ||
    fail "no info line about the download: $(cat "$work/first.err")"
grep -q 'info: Loading resource "welcome_card" from streaming assets...' "$work/first.err" || fail "no streaming assets line"

# A relaunch: the card comes from the cache, nothing is asked of the server; an undeclared file and
# an old temporary file are swept at the start.
: >"$work/requests.log"
mkdir -p "$data/AssetBundles/gone"
printf 'x' >"$data/AssetBundles/gone/thing"
printf '{"fileVersion":1,"mimeType":"","fileExtension":""}' >"$data/AssetBundles/gone/thing.meta"
printf 'x' >"$data/Temp/old_1"
printf '{"fileVersion":1,"mimeType":"","fileExtension":""}' >"$data/Temp/old_1.meta"
touch -a -d "2025-12-20T10:00:00Z" "$data/Temp/old_1"
printf '0.1 assets default-variant hd\n0.2 assets load-texture card\n0.3 assets delete card sd\n' >"$work/second.txt"
launch second "$work/second.txt" || fail "the second launch failed: $(cat "$work/second.err")"
has_event "$work/second.jsonl" 'e["type"] == "asset" and e["phase"] == "finished" and e["name"] == "card" and e["source"] == "cache" and e["success"]'
[ ! -s "$work/requests.log" ] || fail "the relaunch asked the server: $(cat "$work/requests.log")"
[ ! -e "$data/AssetBundles/gone" ] || fail "the undeclared file was not removed"
[ ! -e "$data/Temp/old_1" ] || fail "the unused temporary file was not removed"
[ -e "$data/AssetBundles/card/hd" ] || fail "the cached card is gone"
grep -q 'Removed undefined assets resource from the cache: AssetBundles/gone/thing' "$work/second.err" || fail "no cleanup line"

# A bad content server in the profile is the user's error.
echo '{"peers": {"contentServer": "file:///etc"}}' >"$work/bad.json"
expect_exit 2 'member "peers.contentServer" must be an http or https URL' --headless --data-dir "$data" --device "$work/bad.json" --seconds 1
