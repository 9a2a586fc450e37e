# Remote values from the device profile and from a loopback URL steer the pacing; a return from
# the background fetches again; bad JSON is a failed fetch that keeps the earlier values.
source "$(dirname "$0")/lib/common.bash"

prefs='{"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 1}'
run() {  # run NAME DEVICE [ARGS...]
    local name="$1" device="$2"
    shift 2
    mkdir -p "$work/$name"
    echo "$prefs" >"$work/$name/preferences.json"
    echo "$device" >"$work/$name.device.json"
    run_popit "$work/$name.out" "$work/$name.err" --headless --data-dir "$work/$name" --now "$now" --seconds 6 \
        --device "$work/$name.device.json" --events "$work/$name.jsonl" --state "$work/$name.state.json" "$@" ||
        fail "the $name run failed: $(cat "$work/$name.err")"
}
printf '2 pause\n2.5 resume\n' >"$work/away.txt"

run profile '{"remoteConfig": {"reply": "json", "fetches": [
    {"values": {"INTERSTITIAL_AD_TIME_INTERVAL": 30, "INTERSTITIAL_AD_INTERVAL_DEPENDENCY": "or", "REVIEW_MODE": "9.9"}},
    {"json": "{\"INTERSTITIAL_AD_TIME_INTERVAL\": "}]}}' --script "$work/away.txt"
PYTHONPATH="$lib" python3 - "$work/profile" <<'PY' || fail "the profile's remote values were not applied"
import sys
from sdk import *
events, state, _ = load(sys.argv[1])
fetches = journal(events, REMOTE, "fetch")
assert len(fetches) == 2 and fetches[1]["t"] >= 2.0, fetches  # t stands still while paused
pacing = state["sdk"]["pacing"]
assert pacing["timeInterval"] == 30 and pacing["dependency"] == "Or", pacing
# The local configuration backs the keys the remote left out.
assert pacing["frequencyInterval"] == 2 and pacing["showFirstIntAtPlacement"] == 3, pacing
assert state["sdk"]["remoteConfig"]["values"] == 3, state["sdk"]["remoteConfig"]
assert any(e["type"] == "log" and "the fetched JSON cannot be read" in e["text"] for e in events)
assert not state["sdk"]["reviewMode"]
PY

# A loopback server: the first answer, then a second one after the return.
mkdir -p "$work/www"
echo '{"INTERSTITIAL_AD_FREQUENCY_INTERVAL": "4", "REVIEW_MODE": "1.0"}' >"$work/www/config.json"
port_file="$work/port"
python3 - "$work/www" "$port_file" <<'PY' &
import functools, http.server, sys, threading
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=sys.argv[1]))
open(sys.argv[2], "w").write(str(server.server_address[1]))
threading.Timer(120, server.shutdown).start()
server.serve_forever()
PY
server_pid=$!
trap 'kill $server_pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$port_file" ] && break; sleep 0.05; done
port="$(cat "$port_file")"
run url "{\"remoteConfig\": {\"url\": \"http://127.0.0.1:$port/config.json\"}}" --script "$work/away.txt"
PYTHONPATH="$lib" python3 - "$work/url" <<'PY' || fail "the URL's remote values were not applied"
import sys
from sdk import *
events, state, _ = load(sys.argv[1])
assert len(journal(events, REMOTE, "fetch")) == 2
assert state["sdk"]["pacing"]["frequencyInterval"] == 4, state["sdk"]["pacing"]
assert state["sdk"]["reviewMode"], "this build's version is the remote REVIEW_MODE"
PY
