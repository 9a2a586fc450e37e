# A new player's start brings the SDK up in consent order; a second launch sends no once-only event.
source "$(dirname "$0")/lib/common.bash"

data="$work/data"
echo "1 consent accept" >"$work/accept.txt"
launch() {  # launch NAME [ARGS...]: one 15 s headless run with its own events and state
    local name="$1"
    shift
    run_popit "$work/$name.out" "$work/$name.err" --headless --data-dir "$data" --now "$now" --seconds 15 \
        --events "$work/$name.jsonl" --state "$work/$name.state.json" "$@" ||
        fail "the $name launch failed: $(cat "$work/$name.err")"
}

launch first --script "$work/accept.txt"
PYTHONPATH="$lib" python3 - "$work/first" "$data" <<'PY' || fail "the first launch did not start the SDK as it should"
import sys
from sdk import *
events, state, prefs = load(sys.argv[1], sys.argv[2])
consent = journal(events, ANALYTICS, "setConsent")
# Nothing collects before the answer; the tap at 1 s grants analytics.
assert [c["args"][0]["bool"] for c in consent] == [False, True], consent
assert consent[1]["t"] >= 1.0, consent
crash = journal(events, CRASH, "setCrashlyticsCollectionEnabled")
assert [c["args"][0]["bool"] for c in crash] == [False, True], crash
for target, method in [(REMOTE, "initialize"), (REMOTE, "fetch"), (ATTRIBUTION, "initSDK"), (ATTRIBUTION, "startSDK")]:
    t = first_time(events, target, method)
    assert t is not None and t >= 1.0, (target, method, t)
assert first_time(events, FACEBOOK, "init") is not None
assert len(analytics(events, "no_tablet")) == 1
start = analytics(events, "level_start")
assert start and start[0]["params"] == {"level_id": {"string": "1"}, "attempt": {"string": "0"}}, start
assert analytics(events, "level_01_start")
# Secrets stay out of the stream.
text = open(sys.argv[1] + ".jsonl").read()
assert "REPLACE_AT_BUILD" not in text and "fcm-token-7b3e9d1a5c2f" not in text
sdk = state["sdk"]
assert sdk["firstLaunch"] and sdk["consentApplied"] and sdk["adsStartBegun"] and sdk["adsStartComplete"], sdk
assert sdk["remoteConfig"]["fetched"] and sdk["conversion"]["received"], sdk
assert sdk["pacing"]["initialized"] and sdk["pacing"]["timeInterval"] == 45, sdk
assert prefs["QVSDK_FIRST_SESSION"] == 0 and prefs["event_no_tablet_tracked"] == 1, prefs
assert prefs["QVSDK_ad_source"] == "organic" and "QV_FIRST_START_DATE" in prefs, prefs
PY

launch second
PYTHONPATH="$lib" python3 - "$work/second" "$data" <<'PY' || fail "the second launch repeated a once-only event"
import sys
from sdk import *
events, state, prefs = load(sys.argv[1], sys.argv[2])
assert not analytics(events, "no_tablet")
assert not analytics(events, "skad_conversion_value")
assert not state["sdk"]["firstLaunch"], state["sdk"]
# The stored consent is applied at once.
assert [c["args"][0]["bool"] for c in journal(events, ANALYTICS, "setConsent")] == [True]
assert not [e for e in events if e["type"] == "log" and e["level"] == "error"], [e for e in events if e["type"] == "log"]
PY
