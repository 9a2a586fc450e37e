# The bot plays a fresh world for a simulated hour with the ads on: it buys land steadily, takes a
# portal trip, watches videos for what it would buy, wins the soap and bean toys, leaves no ad on
# the screen, no count goes negative, every file the game saved can be read back, and the same run
# again prints the same lines. Under the address sanitizer an hour takes several
# wall minutes, so a sanitized binary plays 25 simulated minutes, which the bot needs for 20 lands
# with time to spare.
source "$(dirname "$0")/lib/common.bash"

seconds=3600
if sanitized; then seconds=1500; fi

run_popit "$work/out" "$work/err" --headless --bot --seconds "$seconds" --data-dir "$work/data" --now "$now" \
    --state "$work/state.json" --events "$work/events.jsonl" --log-level warning ||
    fail "the bot's run failed: $(tail -20 "$work/err")"

# Videos watched for what they bought, and no ad left on the screen at the end.
grep -Eq '^bot [0-9]+:[0-9]{2} watched a video: ' "$work/out" || fail "the bot watched no video: $(grep -i video "$work/out" | head -5)"
python3 - "$work/state.json" <<'PY' || fail "an ad is still on the screen: $(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["ads"])' "$work/state.json")"
import json, sys
ads = json.load(open(sys.argv[1]))["ads"]
assert ads["screen"] is None and ads["rewarded"]["succeeded"] > 0, ads
PY

# The same run twice: the same lines (the ad networks draw from a stream of their own).
run_popit "$work/again" "$work/err" --headless --bot --seconds "$seconds" --data-dir "$work/data2" --now "$now" \
    --log-level warning || fail "the second run failed: $(tail -20 "$work/err")"
diff "$work/out" "$work/again" >"$work/diff" || fail "the second run printed otherwise: $(head -10 "$work/diff")"

# A progress line every simulated minute, and the closing one.
[ "$(grep -c '^bot [0-9]*:[0-9][0-9] lands ' "$work/out")" -ge $(( seconds / 60 - 1 )) ] ||
    fail "the bot did not report its progress every minute: $(head -20 "$work/out")"
grep -q '^bot: at the end: ' "$work/out" || fail "the bot did not report where it ended"

# It plays the minigames: at least one game paid its reward into the player's pockets (the bot
# reports what the inventory gained), and it never gave one up.
grep -Eq '^bot [0-9]+:[0-9]{2} played the minigame at \([0-9-]+,[0-9-]+\): won [1-9][0-9]* ' "$work/out" ||
    fail "the bot won no minigame: $(grep -i minigame "$work/out" | head -5)"
if grep -Eq '^bot [0-9]+:[0-9]{2} (left|could not start) the minigame' "$work/out"; then
    fail "the bot gave up a minigame: $(grep -E '(left|could not start) the minigame' "$work/out" | head -3)"
fi

# It takes the free trip to a giant island and comes back; it wins the soap toy, and in the whole
# hour the bean toy too (both played by touches).
grep -q ' took the free trip to a giant pop-it island' "$work/out" || fail "the bot took no portal trip"
grep -q ' back from the giant island' "$work/out" || fail "the bot did not come back from the giant island"
has_event "$work/events.jsonl" 'e["type"] == "giant_island" and e["action"] == "closed" and e["popped"] > 0'
has_event "$work/events.jsonl" 'e["type"] == "minigame" and e["action"] == "won" and e["kind"] == "soap"'
if [ "$seconds" -ge 3600 ]; then
    has_event "$work/events.jsonl" 'e["type"] == "minigame" and e["action"] == "won" and e["kind"] == "bean"'
fi

python3 - "$work/state.json" "$seconds" <<'PY' || fail "the end state is wrong (bot: $(tail -5 "$work/out"))"
import json, sys
state = json.load(open(sys.argv[1]))
lands = state["totals"]["lands"]
assert lands >= 20, f"only {lands} lands bought in {sys.argv[2]} s"

# Counts are never negative; places and clocks may be (a minigame's cooldown counts down past zero
# to the frame it becomes ready).
def counts(node, path):
    if isinstance(node, dict):
        for key, value in node.items():
            if key in ("position", "coords", "x", "y", "z", "t", "secondsSinceLastLogin", "cooldown", "timeLeft",
                       "lifeTimeLeft"):
                continue
            yield from counts(value, path + "." + key)
    elif isinstance(node, list):
        for i, value in enumerate(node):
            yield from counts(value, f"{path}[{i}]")
    elif isinstance(node, (int, float)) and not isinstance(node, bool):
        yield path, node

for section in ("totals", "player", "storages", "minigames"):
    if section in state:
        for path, value in counts(state[section], section):
            assert value >= 0, f"{path} is {value}"
PY

# Every save file parses (the game keeps them as JSON), and none was set aside as unreadable.
python3 - "$work/data" <<'PY' || fail "a save file is unreadable"
import json, os, sys
checked = 0
for folder, _, files in os.walk(sys.argv[1]):
    for name in files:
        path = os.path.join(folder, name)
        assert not name.endswith(".corrupt"), f"{path} was set aside as unreadable"
        if "." in name and not name.endswith(".json"):
            continue  # preferences and caches in their own formats
        with open(path, "rb") as f:
            data = f.read()
        json.loads(data.decode("utf-8-sig"))
        checked += 1
assert checked > 0, "no save files were written"
PY
