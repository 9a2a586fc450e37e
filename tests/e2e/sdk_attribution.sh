# Attribution's outcome, failure or silence releases the ads start; the "mediation" data follows it.
source "$(dirname "$0")/lib/common.bash"

seed_consent() {  # a player who answered before: no popup
    mkdir -p "$1"
    echo '{"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 1}' >"$1/preferences.json"
}

while IFS='|' read -r name attribution network; do
    data="$work/$name"
    seed_consent "$data"
    echo "{\"attribution\": $attribution}" >"$work/$name.device.json"
    run_popit "$work/$name.out" "$work/$name.err" --headless --data-dir "$data" --now "$now" --seconds 14 \
        --device "$work/$name.device.json" --events "$work/$name.jsonl" --state "$work/$name.state.json" ||
        fail "the $name run failed: $(cat "$work/$name.err")"
    PYTHONPATH="$lib" python3 - "$work/$name" "$data" "$name" "$network" <<'PY' || fail "attribution $name went wrong"
import sys
from sdk import *
events, state, prefs = load(sys.argv[1], sys.argv[2])
name, network = sys.argv[3], sys.argv[4]
network_set = analytics(events, "ad_network")
assert [p["value"] for p in network_set] == [network], network_set
mediation = journal(events, ATTRIBUTION, "setAdditionalData")
assert len(mediation) == 1 and mediation[0]["args"][0]["string[]"] == ["mediation", "IS"], mediation
started = first_time(events, ATTRIBUTION, "startSDK")
waited = mediation[0]["t"] - started
if name == "silence":
    assert 10.0 <= waited < 10.2, waited  # the time-out
else:
    assert network_set[0]["t"] <= mediation[0]["t"] and waited < 1.0, (network_set, mediation)
assert state["sdk"]["conversion"]["received"], state["sdk"]
PY
done <<'CASES'
success|{"conversion": {"af_status": "Non-organic", "media_source": "ads_net", "campaign": "spring"}, "latencySeconds": 0.5}|ads_net
failure|{"conversion": "fail"}|unknown
silence|{"conversion": "silent"}|unknown
unreadable|{"conversionText": "{\"af_status\":"}|unknown
CASES
