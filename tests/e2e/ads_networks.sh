# The ads as an integrator configures them, each a bot run on a fresh folder with a device profile:
# the shipped IronSource provider; loads that fail and then fill; a show that fails to play; the
# store-review build; MoPub chosen by the remote "ads_mediation" with its ad units missing; a
# Huawei build; ads disabled by "QVSDK_NO_ADS"; the banner shown around a video; interstitials at
# the placements once the tutorial is done.
source "$(dirname "$0")/lib/common.bash"

runs=(
  'default|{}'
  'fill|{"ads": {"rewarded": {"loadFailures": [3, 3], "failCode": 3, "loadLatencySeconds": 0.5}}}'
  'showfail|{"ads": {"rewarded": {"showFail": 1, "failCode": 7, "failMessage": "broken creative"}}}'
  'review|{"appVersion": "1.0", "remoteConfig": {"fetches": [{"values": {"REVIEW_MODE": "1.0"}}]}}'
  'mopub|{"remoteConfig": {"fetches": [{"values": {"ads_mediation": "MP"}, "latencySeconds": 0}]}, "attribution": {"latencySeconds": 2}}'
  'huawei|{"appIdentifier": "com.talvane.popit.huawei"}'
  'noads|{}'
  'banner|{}'
  'placements|{}'
)
for entry in "${runs[@]}"; do
    run="${entry%%|*}"
    d="$work/$run"
    mkdir -p "$d"
    printf '%s\n' "${entry#*|}" >"$work/$run.device.json"
    prefs='"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 1'
    [ "$run" = noads ] && prefs="$prefs, \"QVSDK_NO_ADS\": 1"
    [ "$run" = placements ] && prefs="$prefs, \"tuto_step\": 7"
    echo "{$prefs}" >"$d/preferences.json"
    args=(--headless --bot --data-dir "$d" --now "$now" --seconds 150 --device "$work/$run.device.json"
          --events "$work/$run.jsonl" --state "$work/$run.state.json")
    case "$run" in
        banner|noads) printf '5 banner show\n' >"$work/$run.script"; args+=(--script "$work/$run.script") ;;
    esac
    run_popit "$work/$run.out" "$work/$run.err" "${args[@]}" || fail "the $run run failed: $(tail -5 "$work/$run.err")"
done

PYTHONPATH="$lib" python3 - "$work" <<'PY' || fail "the ads went otherwise"
import json, sys
from sdk import *
work = sys.argv[1]
def run(name):
    events, state, prefs = load(f"{work}/{name}", f"{work}/{name}")
    return events, state, prefs, open(f"{work}/{name}.out").read()
def net(events, *actions, fmt=None):
    return [e for e in events if e["type"] == "adNetwork" and e["action"] in actions and (fmt is None or e["format"] == fmt)]
def logs(events, text):
    return [e for e in events if e["type"] == "log" and text in e["text"]]

# The shipped configuration: IronSource with its key, segment, consent; videos watched.
events, state, prefs, out = run("default")
assert state["ads"]["provider"] == "IronSourceProvider", state["ads"]
assert journal(events, "IronSourceSdk", "init")[0]["args"] == [{"string": redacted("REPLACE_AT_BUILD")}]
assert [a["string"] for a in journal(events, "IronSourceSdk", "setMetaData")[0]["args"]] == ["do_not_sell", "false"]
assert journal(events, "IronSourceSdk", "setSegment")
assert "watched a video" in out, out
assert state["ads"]["screen"] is None

# Two failed loads with their code, then a fill; the video is watched.
events, state, prefs, out = run("fill")
failed = net(events, "load_failed", fmt="rewarded")
assert [e["code"] for e in failed[:2]] == [3, 3] and len(failed) == 2, failed
assert net(events, "loaded", fmt="rewarded") and "watched a video" in out, out

# Every show fails: the video's failure is counted back and reported, and nothing is paid.
events, state, prefs, out = run("showfail")
sf = net(events, "show_failed")
assert sf and sf[0]["code"] == 7 and sf[0]["message"] == "broken creative", sf
assert analytics(events, "ad_fail") and prefs.get("qvsdk_showed_video", 0) == 0, prefs
assert "watched a video" not in out and "paid nothing" in out, out
assert not [e for e in analytics(events, "upgrade") if e["params"]["upgrade_currency"] == {"string": "ad"}]

# Review mode: every video pays at once and no ad is ever shown.
events, state, prefs, out = run("review")
assert state["sdk"]["reviewMode"] is True, state["sdk"]
assert not net(events, "shown"), net(events, "shown")
assert [e for e in analytics(events, "upgrade") if e["params"]["upgrade_currency"] == {"string": "ad"}], out

# MoPub by remote configuration without its ad units: each key named, the loads refused and
# tried again, the game going on.
events, state, prefs, out = run("mopub")
assert state["ads"]["provider"] == "MoPubProvider" and state["sdk"]["mediation"] == "MP", state
for key in ("MoPub_rewarded", "MoPub_interstitial", "MoPub_banner"):
    assert logs(events, f'the configuration has no "{key}"'), key
refused = net(events, "load_failed", fmt="rewarded")
assert len(refused) >= 3 and not net(events, "loaded"), refused
assert journal(events, "AppsFlyerSdk", "startAdRevenue")[0]["args"] == [{"string": "MoPub"}]
assert state["totals"]["lands"] >= 5, state["totals"]

# The Huawei build: the plugin, its receiver, its messages; no ad unit id in any log line.
events, state, prefs, out = run("huawei")
assert state["ads"]["provider"] == "HuaweiAdsService", state["ads"]
assert journal(events, "com.talvane.plugins.huawei.ads.HuaweiAds", "showRewardedVideo"), out
assert "watched a video" in out, out
assert all("REPLACE_AT_BUILD" not in e.get("text", "") for e in events if e["type"] == "log")

# Ads disabled for good: no banner, no interstitial; videos still play.
events, state, prefs, out = run("noads")
assert not net(events, "banner_shown") and not net(events, "shown", fmt="interstitial")
assert "watched a video" in out, out

# The banner asked for at 5 s: shown, hidden for each full-screen ad and shown again after it.
events, state, prefs, out = run("banner")
seq = [(e["action"], e["format"]) for e in net(events, "banner_shown", "banner_hidden", "shown", "closed")]
first = seq.index(("shown", "rewarded"))
assert seq[:first] and seq[first - 1] == ("banner_hidden", "banner"), seq
after = seq.index(("closed", "rewarded"), first)
assert ("banner_shown", "banner") in seq[after:], seq
assert state["ads"]["banner"]["wanted"] is True and state["ads"]["banner"]["visible"], state["ads"]

# After the tutorial, leaving a shop or a bridge asks for an interstitial; the bot closes it.
events, state, prefs, out = run("placements")
shown = [e for e in analytics(events, "ad") if e["params"]["ad_type"] == {"string": "interstitial"}]
assert shown, [e["t"] for e in net(events, "shown")]
assert {e["params"]["ad_location"]["string"] for e in shown} <= {"exit_shop", "exit_bridge"}, shown
assert net(events, "closed", fmt="interstitial") and state["ads"]["screen"] is None, state["ads"]
PY
