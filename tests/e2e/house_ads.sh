# House ads against a loopback server that serves the waterfalls, the pages, the creatives and the
# tracking: a player's interstitial, rewarded video (closed before and after its reward) and
# banner shown by `house` commands, clicks that open the store, a relaunch served from the cache,
# an installed app's ad never shown, and bad waterfalls, creatives and profiles. Journal, events,
# log lines, cached files, the state and the server's log must agree.
source "$(dirname "$0")/lib/common.bash"

site="$work/site"
mkdir -p "$site"
for name in a b c; do
    cp "$source_dir/resources/StreamingAssets/welcome_card.png" "$site/$name.png"
    printf '<html><head><title>App %s</title></head><body><img src="$asset_path_0$"></body></html>' "$name" >"$site/$name.html"
done
printf 'not json' >"$site/broken.json"

python3 "$lib/content_server.py" "$site" "$work/port" "$work/requests.log" 120 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$work/port")"

# waterfalls FILE UNIT=NAMES…: a waterfalls document; the creative of "missing" is not there.
python3 - "$base" "$site" <<'PY'
import json, sys
base, site = sys.argv[1], sys.argv[2]
def entry(name):
    video = f"{base}/missing/{name}.png" if name == "c" else f"{base}/{name}.png"
    return {"internalId": f"com.example.{name}", "targetPlacement": "default", "hostAssetUrl": f"{base}/{name}.html",
            "contentAssetsUrl": {"video": video}, "impressionUrl": f"{base}/track/impression/{name}",
            "clickUrl": f"{base}/store/com.example.{name}", "displayName": f"App {name}", "creationId": f"creation-{name}",
            "mediaType": "image"}
doc = {"Interstitial": [entry("c"), entry("a"), entry("b")], "Rewarded": [entry("b")], "Banner": [entry("a")],
       "Unknown": [], "EmbeddedSquare": [{"internalId": "no.video", "targetPlacement": "default"}]}
json.dump(doc, open(f"{site}/waterfalls.json", "w"))
PY

profile() {  # profile FILE JSON-MEMBERS: a device profile that points at the server
    echo "{\"peers\": {\"waterfalls\": \"$base/${3:-waterfalls.json}\"}, \"houseAds\": {\"loadLatencySeconds\": 0.2}, $2}" >"$1"
}
launch() {  # launch NAME DATA PROFILE SCRIPT
    run_popit "$work/$1.out" "$work/$1.err" --headless --data-dir "$2" --device "$3" --now "$now" --seconds 40 \
        --script "$4" --events "$work/$1.jsonl" --events-log-level info --state "$work/$1.state.json"
}

profile "$work/person.json" '"ads": {"viewer": "person"}'
cat >"$work/play.txt" <<'S'
2 house show interstitial
3 ad close
6 ad click
6.5 ad close
8 house show rewarded
14 ad close
16 house show rewarded
32 ad close
34 house show banner
35 banner click
S
launch first "$work/data" "$work/person.json" "$work/play.txt" || fail "the first run failed: $(cat "$work/first.err")"

python3 - "$work" "$base" <<'PY' || fail "the first run does not tell the story it should"
import json, os, sys
work, base = sys.argv[1], sys.argv[2]
events = [json.loads(l) for l in open(f"{work}/first.jsonl")]
logs = [e["text"] for e in events if e["type"] == "log"]
def log(text):
    assert any(text in l for l in logs), f"no log line with {text!r}"
log(f"[CP] Loading waterfalls from {base}/waterfalls.json")
log("[CP] Unknown ad unit in waterfalls: Unknown")
log("[CP] Skipped waterfall entry 0 of EmbeddedSquare: no \"video\" in \"contentAssetsUrl\"")
log(f"[CP] Could not download asset {base}/missing/c.png")
log("ad close: there is no ad on screen that offers a close")  # 3 s: close not offered yet

answers = [(e["view"], e["answer"], e["data"]) for e in events if e["type"] == "webView"]
assert answers == [("interstitial", "OnAdShown", ""), ("interstitial", "OnAdClicked", ""), ("interstitial", "OnAdHidden", ""),
                   ("rewarded", "shown", "true"), ("rewarded", "hidden", "false"),
                   ("rewarded", "shown", "true"), ("rewarded", "hidden", "true"),
                   ("banner", "OnBannerShown", ""), ("banner", "OnBannerClicked", "")], answers

journal = [e for e in events if e["type"] == "journal"]
shows = [e for e in journal if e["method"] == "ShowInterstitial"]
assert len(shows) == 1 and shows[0]["target"] == "com.talvane.crosspromotion.WebViewInterstitial"
ident, host, content = (a["string"] for a in shows[0]["args"])
data = os.path.realpath(f"{work}/data/Temp")
path = json.loads(content)["$asset_path_0$"]
assert content == json.dumps({"$asset_path_0$": path}, separators=(",", ":")), content
for file in (host, path):
    assert os.path.dirname(os.path.realpath(file)) == data and os.path.isfile(file), file
assert len([e for e in journal if e["method"] == "ShowRewarded"]) == 2
opened = [e["args"][0]["string"] for e in journal if e["target"] == "UrlOpener"]
assert opened == ["market://details?id=com.example.a", "market://details?id=com.example.a"], opened
assert any(e["method"] == "getLaunchIntentForPackage" for e in journal)

requests = open(f"{work}/requests.log").read().split()
for path in ("/waterfalls.json", "/a.png", "/a.html", "/b.png", "/b.html", "/missing/c.png"):
    assert requests.count(path) == 1, (path, requests)
assert requests.count("/track/impression/a") == 2 and requests.count("/track/impression/b") == 2, requests
assert requests.count("/store/com.example.a") == 2, requests

state = json.load(open(f"{work}/first.state.json"))["crossPromo"]
assert state["initialized"] and state["source"]["outcome"] == "loaded", state["source"]
assert state["downloads"]["failed"] == [f"{base}/missing/c.png"], state["downloads"]
assert state["onScreen"]["banner"]["title"] == "App a", state["onScreen"]
assert state["units"]["Interstitial"]["default"]["ads"][0]["internalId"] == "com.example.c"
PY

# A relaunch: the creatives come from the cache; only the waterfalls and the tracking are asked for.
: >"$work/requests.log"
printf '2 house show interstitial\n' >"$work/again.txt"
profile "$work/patient.json" '"ads": {"viewer": "patient"}'
launch again "$work/data" "$work/patient.json" "$work/again.txt" || fail "the relaunch failed: $(cat "$work/again.err")"
grep -qx '/waterfalls.json' "$work/requests.log" || fail "the relaunch did not read the waterfalls"
! grep -Eq '^/(a|b)\.(png|html)$' "$work/requests.log" || fail "the relaunch downloaded cached files: $(cat "$work/requests.log")"
has_event "$work/again.jsonl" 'e["type"] == "webView" and e["answer"] == "OnAdHidden"'

# The bot never taps a house ad and closes it as soon as it may: a video after its reward.
printf '2 house show interstitial\n8 house show rewarded\n' >"$work/bot.txt"
run_popit "$work/bot.out" "$work/bot.err" --headless --bot --data-dir "$work/bot" --device "$work/person.json" --now "$now" \
    --seconds 30 --script "$work/bot.txt" --events "$work/bot.jsonl" || fail "the bot run failed: $(tail -5 "$work/bot.err")"
grep -q 'closed a house interstitial' "$work/bot.out" || fail "the bot did not close the house interstitial: $(cat "$work/bot.out")"
grep -q 'closed a house rewarded' "$work/bot.out" || fail "the bot did not close the house video"
has_event "$work/bot.jsonl" 'e["type"] == "webView" and e["view"] == "rewarded" and e["answer"] == "hidden" and e["data"] == "true"'
! grep -Eq '"answer":"(OnAdClicked|click)"' "$work/bot.jsonl" || fail "the bot tapped a house ad"

# An installed app is never served: its files are not even fetched.
profile "$work/installed.json" '"installedPackages": ["com.example.a"]'
launch installed "$work/installed" "$work/installed.json" "$work/again.txt" || fail "the installed run failed"
python3 - "$work/installed.jsonl" <<'PY' || fail "an installed app's ad was shown"
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
shown = [e for e in events if e["type"] == "journal" and e["method"] == "ShowInterstitial"]
assert len(shown) == 1 and "/b_" in shown[0]["args"][1]["string"], shown
assert not any("Received asset" in e.get("text", "") and "/a." in e["text"] for e in events)
PY

# Bad waterfalls: an error each, and the run goes on without house ads.
for bad in broken.json missing/waterfalls.json; do
    profile "$work/bad.json" '"ads": {}' "$bad"
    launch bad "$work/bad-$(basename "$bad")" "$work/bad.json" "$work/again.txt" || fail "a bad waterfall ended the run"
    has_event "$work/bad.jsonl" "e['type'] == 'log' and e['level'] == 'error' and e['text'].startswith('[CP] Could not load waterfalls from $base/$bad: ')"
    has_event "$work/bad.jsonl" "e['type'] == 'log' and 'house show interstitial: no house ad is ready' in e['text']"
done

# Bad profile members are bad input.
echo '{"peers": {"waterfalls": "ftp://127.0.0.1/w.json"}}' >"$work/ftp.json"
expect_exit 2 'member "peers.waterfalls" must be an http or https URL' --headless --data-dir "$work/x" --device "$work/ftp.json" --seconds 1
echo '{"houseAds": {"rewarded": {"videoSeconds": "long"}}}' >"$work/long.json"
expect_exit 2 'member "houseAds.rewarded.videoSeconds" must be a number of seconds' --headless --data-dir "$work/x" --device "$work/long.json" --seconds 1
echo '{"houseAds": {"banner": {"failShows": -1}}}' >"$work/fail.json"
expect_exit 2 'member "houseAds.banner.failShows" is out of range' --headless --data-dir "$work/x" --device "$work/fail.json" --seconds 1
# The window: a house card over the game and the banner strip; the picture is kept to look at.
if command -v xvfb-run >/dev/null; then
    case "${LSAN_OPTIONS:-}" in
        *suppressions=*) ;;
        *) export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ;;
    esac
    export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
    mkdir -p "$artifacts"
    shot="$artifacts/window_house_ads.png"
    rm -f "$shot"
    printf '0 consent accept\n3 house show banner\n4 house show interstitial\n' >"$work/window.txt"
    profile "$work/window.json" '"ads": {}'
    xvfb-run -a -s '-screen 0 1280x720x24' "$popit" --window --data-dir "$work/window" --device "$work/window.json" \
        --now "$now" --seconds 9 --script "$work/window.txt" --events "$work/window.jsonl" --screenshot "$shot" \
        >"$work/window.out" 2>"$work/window.err" || fail "the window run failed: $(tail -20 "$work/window.err")"
    read -r width height colours top <<<"$(python3 "$lib/png_info.py" "$shot" | head -1)"
    [ "$width" -eq 1280 ] && [ "$height" -eq 720 ] || fail "the screenshot is ${width}x${height}"
    python3 -c "import sys; sys.exit(0 if $colours > 200 and $top < 0.8 else 1)" || fail "the screenshot looks blank"
    # The person at the window has not closed it: the card is still up at the end.
    has_event "$work/window.jsonl" 'e["type"] == "webView" and e["view"] == "interstitial" and e["answer"] == "OnAdShown"'
    ! grep -q '"answer":"OnAdHidden"' "$work/window.jsonl" || fail "the window's viewer closed the house ad by itself"
fi
echo PASS
