# The bot's first helper upgrade paid by a video: watched to its end, the upgrade is paid with
# currency "ad" and its analytics, the display and counter events and the video preferences
# follow, and the impression reaches a loopback HTTPS endpoint with its members. Closed early with
# `ad close`, the same video pays nothing and counts as cancelled.
source "$(dirname "$0")/lib/common.bash"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1 || fail "no test certificate"
python3 "$lib/impression_server.py" "$work/cert.pem" "$work/key.pem" "$work/port" "$work/posts.jsonl" 120 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(cat "$work/port")"
echo "{\"peers\": {\"impressionServer\": \"https://127.0.0.1:$port\", \"trustedCertificates\": \"$work/cert.pem\"}}" \
    >"$work/device.json"

# Every second from 60 s on, a tap on the close button (warned about while there is none).
for t in $(seq 60 100); do echo "$t ad close"; done >"$work/close.txt"
for run in watched closed; do
    mkdir -p "$work/$run"
    echo '{"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 1}' >"$work/$run/preferences.json"
    args=(--headless --bot --data-dir "$work/$run" --now "$now" --seconds 100 --device "$work/device.json"
          --events "$work/$run.jsonl" --state "$work/$run.state.json")
    [ "$run" = closed ] && args+=(--script "$work/close.txt")
    run_popit "$work/$run.out" "$work/err" "${args[@]}" || fail "the $run run failed: $(tail -5 "$work/err")"
done

PYTHONPATH="$lib" python3 - "$work" <<'PY' || fail "the video upgrade went otherwise: $(grep -h video "$work"/*.out)"
import json, sys
from sdk import *
work = sys.argv[1]
events, state, prefs = load(work + "/watched", work + "/watched")
upgrades = [e["params"] for e in analytics(events, "upgrade")]
paid = [u for u in upgrades if u["upgrade_currency"] == {"string": "ad"}]
assert paid, upgrades
names = [e["event"] for e in events if e["type"] == "analytics" and "event" in e]
i = names.index("upgrade", names.index("ad"))
assert names[i:i + 2] == ["upgrade", "video_for_upgrade"], names[i:i + 2]
ad = analytics(events, "ad")[0]["params"]
assert ad == {"ad_type": {"string": "rewarded"}, "ad_location": {"string": "upgrade"}}, ad
assert analytics(events, "ad_video")[0]["params"] == {"ad_location": {"string": "upgrade"}}
impression = analytics(events, "ad_impression")[0]["params"]
assert impression["ad_platform"] == {"string": "ironSource"} and "double" in impression["value"], impression
assert prefs["qvsdk_showed_video"] >= 1 and prefs["qv_displayed_ads_count"] >= 1, prefs
assert prefs.get("qvsdk_canceled_video", 0) == 0, prefs
assert state["ads"]["provider"] == "IronSourceProvider" and state["ads"]["rewarded"]["succeeded"] >= 1, state["ads"]
out = open(work + "/watched.out").read()
assert "watched a video: upgrading helper 1" in out, out

posts = [json.loads(l) for l in open(work + "/posts.jsonl")]
assert posts, "no impression was posted"
post = posts[0]
assert post["path"] == "/send-data/ironsource/v1" and post["contentType"] == "application/json", post
body = post["body"]
for member in ("ad_mediation", "app_id", "appsflyer_id", "server_version", "event_timestamp", "request_timestamp",
               "revenue", "adUnit", "instanceName", "placement"):
    assert member in body, (member, body)
assert body["ad_mediation"] == "IronSource" and body["server_version"] == "v1" and body["placement"] == "upgrade", body

events, state, prefs = load(work + "/closed", work + "/closed")
assert not [e for e in analytics(events, "upgrade") if e["params"]["upgrade_currency"] == {"string": "ad"}]
assert not analytics(events, "video_for_upgrade")
assert prefs["qvsdk_canceled_video"] >= 1, prefs
assert state["ads"]["rewarded"]["canceled"] >= 1 and state["ads"]["rewarded"]["succeeded"] == 0, state["ads"]
assert "a video for upgrading helper 1 paid nothing" in open(work + "/closed.out").read()
closes = [e for e in events if e["type"] == "adNetwork" and e["action"] == "closed"]
assert closes and not any(e["rewardEarned"] for e in closes), closes
PY
