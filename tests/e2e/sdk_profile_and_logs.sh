# A malformed SDK member of the device profile ends the run with status 2 and one line naming it;
# --events-log-level chooses which log lines become events.
source "$(dirname "$0")/lib/common.bash"

base=(--headless --data-dir "$work/data" --now "$now" --seconds 1)
while IFS='|' read -r json says; do
    echo "$json" >"$work/device.json"
    expect_exit 2 "$says" "${base[@]}" --device "$work/device.json"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than one line for $json: $(cat "$work/err")"
done <<'CASES'
{"hmsOnly": "yes"}|member "hmsOnly" must be true or false
{"country": "DE"}|member "country" must be a three-letter country code
{"remoteConfig": {"initialize": "maybe"}}|member "remoteConfig.initialize" must be one of "succeed" "fail" "silent"
{"remoteConfig": {"fetches": [{"values": {}, "fail": true}]}}|member "remoteConfig.fetches[0]" must hold exactly one of
{"remoteConfig": {"fetches": [{"values": {}, "latencySeconds": -1}]}}|member "remoteConfig.fetches[0].latencySeconds" must be a number of seconds from 0 up
{"remoteConfig": {"url": "ftp://example.com/c.json"}}|member "remoteConfig.url" must be an http or https URL
{"attribution": {"conversion": 5}}|member "attribution.conversion" must be an object, "fail" or "silent"
{"push": {"token": ""}}|member "push.token" must be a non-empty string or null
{"push": {"messages": [{"json": {}}]}}|member "push.messages[0].atSeconds" is required
{"peers": {"impressionServer": "impressions.example.com"}}|member "peers.impressionServer" must be an http or https URL
{"peers": {"trustedCertificates": "/no/such/file.pem"}}|member "peers.trustedCertificates" must name a readable PEM file
{"display": {"readable": 0}}|member "display.readable" must be true or false
CASES

# An unknown member is only a warning.
echo '{"remoteConfig": {"fetchez": []}}' >"$work/device.json"
run_popit "$work/out" "$work/err" "${base[@]}" --device "$work/device.json" --events "$work/w.jsonl" ||
    fail "an unknown member ended the run: $(cat "$work/err")"
grep -qF 'unknown member \"remoteConfig.fetchez\" ignored' "$work/w.jsonl" || fail "no warning for the unknown member"

expect_exit 2 "--events-log-level expects info, warning or error" "${base[@]}" --events-log-level chatty
run_popit "$work/out" "$work/err" "${base[@]}" --events "$work/info.jsonl" --events-log-level info ||
    fail "the info run failed: $(cat "$work/err")"
has_event "$work/info.jsonl" 'e["type"] == "log" and e["level"] == "info" and e["text"].endswith("::Initialize")'
run_popit "$work/out" "$work/err" "${base[@]}" --events "$work/error.jsonl" --events-log-level error ||
    fail "the error run failed: $(cat "$work/err")"
python3 - "$work/error.jsonl" <<'PY' || fail "warnings became events at the error level"
import json, sys
logs = [json.loads(l) for l in open(sys.argv[1]) if '"type":"log"' in l]
assert all(e["level"] == "error" for e in logs), logs
PY
