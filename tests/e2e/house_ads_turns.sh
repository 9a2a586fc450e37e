# House ads reached the player's way: the remote intervals give every interstitial, rewarded video
# and banner show a house turn, and the cross-promotion service serves them from a loopback
# waterfall. A bot run after the tutorial (interstitials paced every 10 s) meets house
# interstitials at the shop and bridge placements and watches house videos that pay; the banner
# an integrator asks for is the house banner. The networks' ads are not shown in their place.
source "$(dirname "$0")/lib/common.bash"
source "$lib/house_site.bash"
house_site 200 a b c
mkdir -p "$work/data"

python3 - "$base" "$site" <<'PY'
import json, sys
base, site = sys.argv[1], sys.argv[2]
def entry(name):
    return {"internalId": f"com.example.{name}", "targetPlacement": "default", "hostAssetUrl": f"{base}/{name}.html",
            "contentAssetsUrl": {"video": f"{base}/{name}.png"}, "impressionUrl": f"{base}/track/impression/{name}",
            "clickUrl": f"{base}/store/com.example.{name}", "displayName": f"App {name}", "creationId": f"creation-{name}",
            "mediaType": "image"}
json.dump({"Interstitial": [entry("a")], "Rewarded": [entry("b")], "Banner": [entry("c")]}, open(f"{site}/waterfalls.json", "w"))
PY
cat >"$work/device.json" <<J
{"peers": {"waterfalls": "$base/waterfalls.json"},
 "remoteConfig": {"fetches": [{"values": {"PlovInterstitialInterval": "1", "PlovRewardedInterval": "1",
                                          "PlovBannerInterval": "1", "INTERSTITIAL_AD_TIME_INTERVAL": "10",
                                          "SHOW_FIRST_INT_AT_PLACEMENT": "1", "RV_RESET_INT_QUEUE": "FALSE"},
                               "latencySeconds": 0}]}}
J
echo '{"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 1, "tuto_step": 7}' >"$work/data/preferences.json"
printf '10 banner show\n' >"$work/play.txt"
run_popit "$work/out" "$work/err" --headless --bot --data-dir "$work/data" --now "$now" --seconds 150 \
    --device "$work/device.json" --script "$work/play.txt" --events "$work/run.jsonl" --state "$work/run.state.json" ||
    fail "the run failed: $(tail -5 "$work/err")"

PYTHONPATH="$lib" python3 - "$work" <<'PY' || fail "the house turns went otherwise"
import json, sys
from sdk import *
work = sys.argv[1]
events, state, prefs = load(f"{work}/run", f"{work}/data")
out = open(f"{work}/out").read()
answers = [(e["view"], e["answer"], e["data"]) for e in events if e["type"] == "webView"]
net = lambda action, fmt: [e for e in events if e["type"] == "adNetwork" and e["action"] == action and e["format"] == fmt]

# Interstitials at the placements are house ads, shown, closed, and reported at their placement.
assert ("interstitial", "OnAdShown", "") in answers and ("interstitial", "OnAdHidden", "") in answers, answers
assert not net("shown", "interstitial"), "a network interstitial in a house turn"
shown = [e for e in analytics(events, "ad") if e["params"]["ad_type"] == {"string": "interstitial"}]
assert shown and {e["params"]["ad_location"]["string"] for e in shown} <= {"exit_shop", "exit_bridge"}, shown

# Videos the bot asks for are house videos that run to their reward and pay.
assert ("rewarded", "shown", "true") in answers and ("rewarded", "hidden", "true") in answers, answers
assert "watched a video" in out, out
assert state["ads"]["rewarded"]["houseInterval"] == 1 and state["ads"]["rewarded"]["succeeded"] >= 1, state["ads"]

# The banner asked for is the house banner, made way for full-screen ads and shown again after them.
banner_shows = [a for a in answers if a[:2] == ("banner", "OnBannerShown")]
assert len(banner_shows) >= 2, answers
assert not net("banner_shown", "banner"), "a network banner in a house turn"
assert state["ads"]["banner"]["interval"] == 1 and state["ads"]["banner"]["wanted"] is True, state["ads"]["banner"]

# What the snapshot sees on the screen is a house ad, and the service's impressions were tracked.
screen = state["ads"]["screen"]
assert screen is None or (screen["house"] and screen["network"] == "house"), screen
requests = open(f"{work}/requests.log").read()
assert "/track/impression/a" in requests and "/track/impression/b" in requests and "/track/impression/c" in requests, requests
PY
