# The options' "Reset progress" asks first: No and Escape keep everything; Yes restarts the game
# at its boot over a wiped progress, in the same run, without asking for consent again and with
# the sound option kept. A reset that a crash cut short is finished at the next launch.
source "$(dirname "$0")/lib/common.bash"

data="$work/data"
mkdir -p "$data"
# A player who accepted the privacy popup and switched the sound off.
"$popit" --headless --data-dir "$data" --now "$now" --seconds 4 --script - --events "$work/first.jsonl" \
    --log-level error >"$work/out" 2>"$work/err" <<'SCRIPT' ||
0 consent accept
2 key Escape
2.5 click option_sfx
3 key Escape
SCRIPT
    fail "the first run failed: $(cat "$work/err")"
# ... and played a while: lands bought, coins saved, the tutorial and the first portal behind them.
progress() {
    echo '[{"id":1,"unlockedTiles":[101001,101022,101002,101004,101005],"coinPaid":{"101033":3}}]' >"$data/world_data"
    cp "$data/world_data" "$data/world_data.bak"
    echo '{"coins":900,"diamonds":0,"lands":2,"resources":{"0PopIt":12}}' >"$data/resources"
    echo '{"0PopIt":5}' >"$data/inventory_storage_10101"
    echo '30.5' >"$data/minigame_cooldown_10101"
    python3 - "$data/preferences.json" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
prefs.update({"tuto_step": 7, "portal_interacted": 1})
json.dump(prefs, open(sys.argv[1], "w"))
PY
}
progress

"$popit" --headless --data-dir "$data" --now "$now" --seconds 9 --script - --events "$work/events.jsonl" \
    --state "$work/state.json" --log-level error >"$work/out" 2>"$work/err" <<'SCRIPT' ||
1 key Escape
1.5 click option_reset
2 key Escape
2.5 click option_reset
3 click reset_no
3.5 click option_reset
4 click reset_yes
SCRIPT
    fail "the reset run failed: $(cat "$work/err")"
python3 - "$work/events.jsonl" "$work/state.json" "$data/preferences.json" <<'PY' || fail "the reset: $(grep -E '"(popup|reset)"' "$work/events.jsonl")"
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
popups = [(e["action"], e["id"]) for e in events if e["type"] == "popup"]
ask = [("opened", "reset_confirm"), ("closed", "reset_confirm")]
# Escape answers the question (the options stay open), then No, then Yes.
assert popups == [("opened", "options")] + ask * 3, popups
resets = [e for e in events if e["type"] == "reset"]
assert [r["action"] for r in resets] == ["requested", "done"], resets
requested, done = resets
assert requested["t"] >= 4, requested
assert {"resources", "login_data", "world_data", "world_data.bak", "inventory_storage_10101",
        "minigame_cooldown_10101"} <= set(done["files"]), done
assert all(f.split(".")[0] in ("resources", "login_data", "world_data", "storage_data") or
           f.startswith(("inventory_storage_", "minigame_cooldown_")) for f in done["files"]), done
assert set(done["preferences"]) == {"first_session", "tuto_step", "portal_interacted"}, done
assert done["failures"] == [], done
# The game booted again after the reset, in time order, without the privacy popup.
times = [e["t"] for e in events]
assert times == sorted(times), "event times go back"
assert any(e["type"] == "loading" and e.get("complete") and e["t"] > requested["t"] for e in events), "no second boot"
assert not any(e["type"] == "journal" and e.get("method") == "ShowTosAndPrivacyPolicyPopup" for e in events), \
    "consent was asked again"
state = json.load(open(sys.argv[2]))
assert (state["totals"]["coins"], state["totals"]["lands"]) == (7, 0), state["totals"]
unlocked = sorted(t["id"] for t in state["world"]["tiles"] if t["state"] == "Unlocked")
assert unlocked == [101001, 101002, 101022], unlocked
assert all(t.get("paid", 0) == 0 for t in state["world"]["tiles"]), "a payment survived"
prefs = json.load(open(sys.argv[3]))
assert prefs["consent_status_PrivacyPolicy"] == 1 and prefs["option_sfx"] == 0, prefs
assert "portal_interacted" not in prefs, prefs
PY
[ ! -e "$data/progress_reset" ] || fail "the reset left its marker behind"

# A crash in the middle of a reset: the next launch finishes it before the game reads anything.
progress
echo reset >"$data/progress_reset"
rm "$data/resources"
"$popit" --headless --data-dir "$data" --now "$now" --seconds 2 --events "$work/resumed.jsonl" \
    --state "$work/resumed.json" >"$work/out" 2>"$work/err" || fail "the resumed run failed: $(cat "$work/err")"
grep -q "A reset of the progress did not finish" "$work/err" || fail "the unfinished reset was not said: $(cat "$work/err")"
has_event "$work/resumed.jsonl" 'e["type"] == "reset" and e["action"] == "done" and "world_data" in e["files"]'
python3 -c "
import json, sys
s = json.load(open('$work/resumed.json'))
assert s['totals']['lands'] == 0 and sorted(t['id'] for t in s['world']['tiles'] if t['state'] == 'Unlocked') == [101001, 101002, 101022], s['totals']
" || fail "the resumed reset kept progress"
[ ! -e "$data/progress_reset" ] || fail "the finished reset left its marker behind"
