# Analytics stored as Denied withholds collection; an HMS-only device sends no analytics and never
# waits for remote configuration; the push token reaches attribution only as a fingerprint.
source "$(dirname "$0")/lib/common.bash"

run() {  # run NAME PREFERENCES DEVICE
    local name="$1"
    mkdir -p "$work/$name"
    echo "$2" >"$work/$name/preferences.json"
    echo "$3" >"$work/$name.device.json"
    run_popit "$work/$name.out" "$work/$name.err" --headless --data-dir "$work/$name" --now "$now" --seconds 5 \
        --device "$work/$name.device.json" --events "$work/$name.jsonl" --state "$work/$name.state.json" ||
        fail "the $name run failed: $(cat "$work/$name.err")"
}

run denied '{"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 2}' '{}'
PYTHONPATH="$lib" python3 - "$work/denied" "$work/denied" <<'PY' || fail "denied analytics was not honoured"
import sys
from sdk import *
events, state, prefs = load(sys.argv[1], sys.argv[2])
assert [c["args"][0]["bool"] for c in journal(events, ANALYTICS, "setConsent")] == [False]
assert [c["args"][0]["bool"] for c in journal(events, CRASH, "setCrashlyticsCollectionEnabled")] == [False]
assert journal(events, REMOTE, "fetch"), "remote configuration starts either way"
assert journal(events, ATTRIBUTION, "startSDK")
assert state["sdk"]["consentApplied"] and state["sdk"]["adsStartComplete"], state["sdk"]
PY

run hms '{"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 1}' '{"hmsOnly": true}'
PYTHONPATH="$lib" python3 - "$work/hms" "$work/hms" <<'PY' || fail "the HMS-only device went wrong"
import sys
from sdk import *
events, state, prefs = load(sys.argv[1], sys.argv[2])
assert not [e for e in events if e["type"] == "analytics"], [e for e in events if e["type"] == "analytics"]
assert not journal(events, ANALYTICS, "logEvent") and not journal(events, REMOTE)
assert not journal(events, "com.talvane.plugins.firebase.messaging.TLFirebaseMessagingService")
assert state["sdk"]["adsStartComplete"] and not state["sdk"]["remoteConfig"]["fetched"], state["sdk"]
assert prefs["event_no_tablet_tracked"] == 1, prefs
PY

run push '{"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 1}' '{"push": {"token": "tok-e2e-42", "latencySeconds": 3}}'
PYTHONPATH="$lib" python3 - "$work/push" "$work/push" <<'PY' || fail "the push token did not reach attribution"
import sys
from sdk import *
events, state, prefs = load(sys.argv[1], sys.argv[2])
sent = journal(events, ATTRIBUTION, "updateServerUninstallToken")
assert len(sent) == 1 and sent[0]["args"][0]["string"] == redacted("tok-e2e-42") and sent[0]["t"] >= 3.0, sent
assert "tok-e2e-42" not in open(sys.argv[1] + ".jsonl").read()
assert "tok-e2e-42" not in open(sys.argv[1] + ".state.json").read()
PY
