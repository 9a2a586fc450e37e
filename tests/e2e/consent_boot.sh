# The privacy popup holds the boot of a fresh data folder until a person accepts it: without an
# answer the boot stays at the SDK task and writes no game data; `consent accept` lets it go on and
# stores the answer, so a later launch never shows the popup again.
source "$(dirname "$0")/lib/common.bash"

data="$work/data"

launch() {  # launch NAME [ARGS...]: one 3 s headless run with its own events and state
    local name="$1"
    shift
    run_popit "$work/$name.out" "$work/$name.err" --headless --data-dir "$data" --now "$now" --seconds 3 \
        --events "$work/$name.jsonl" --state "$work/$name.state.json" "$@"
}

# No answer: the popup was asked for and the boot waits in LoadQVSDK.
launch unanswered || fail "the unanswered launch failed: $(cat "$work/unanswered.err")"
python3 - "$data" "$work/unanswered.jsonl" "$work/unanswered.state.json" <<'PY' || fail "the boot did not wait at the consent step"
import json, os, sys
data, events, state = sys.argv[1], [json.loads(l) for l in open(sys.argv[2])], json.load(open(sys.argv[3]))
loading = [e for e in events if e["type"] == "loading"]
assert loading and loading[-1]["task"] == "LoadQVSDK", loading
shows = [e for e in events if e["type"] == "journal" and e["target"] == "com.talvane.privacy.PrivacyPopup"
         and e["method"] == "ShowTosAndPrivacyPolicyPopup"]
assert len(shows) == 1, shows
texts = [a["string"] for a in shows[0]["args"]]
assert texts[0] == "Important Notice" and texts[5].startswith("https://") and texts[6].startswith("https://"), texts
assert not os.path.exists(os.path.join(data, "world_data")), "the game saved before the consent"
assert state["boot"]["loading"] == "running", state["boot"]
prefs = json.load(open(os.path.join(data, "preferences.json")))
assert "consent_status_PrivacyPolicy" not in prefs and "consent_status_Analytics" not in prefs, prefs
assert not [e for e in events if e["type"] == "log" and e.get("level") == "error"], events
PY

# A person accepts after a second: the boot goes on from there.
echo "1 consent accept" >"$work/accept.txt"
launch accepted --script "$work/accept.txt" || fail "the accepted launch failed: $(cat "$work/accepted.err")"
python3 - "$data" "$work/accepted.jsonl" "$work/accepted.state.json" <<'PY' || fail "the accepted launch did not boot"
import json, os, sys
data, events, state = sys.argv[1], [json.loads(l) for l in open(sys.argv[2])], json.load(open(sys.argv[3]))
loading = [e for e in events if e["type"] == "loading"]
assert loading[-1].get("complete") is True, loading
database = next(e for e in loading if e.get("task") == "LoadDatabase")
assert database["t"] >= 1.0, "the boot went on before the tap: %s" % database
assert os.path.exists(os.path.join(data, "world_data"))
assert state["boot"]["loading"] == "complete", state["boot"]
prefs = json.load(open(os.path.join(data, "preferences.json")))
assert prefs["consent_status_PrivacyPolicy"] == 1 and prefs["consent_status_Analytics"] == 1, prefs
assert "consent_status_Profiling" not in prefs and "consent_status_Over16YearsOld" not in prefs, prefs
PY

# A later launch with nobody to tap: no popup, and the boot completes.
launch later || fail "the later launch failed: $(cat "$work/later.err")"
python3 - "$work/later.jsonl" "$work/later.state.json" <<'PY' || fail "the later launch asked again or did not boot"
import json, sys
events, state = [json.loads(l) for l in open(sys.argv[1])], json.load(open(sys.argv[2]))
assert not [e for e in events if e["type"] == "journal" and e["target"] == "com.talvane.privacy.PrivacyPopup"], events
assert state["boot"]["loading"] == "complete", state["boot"]
PY
