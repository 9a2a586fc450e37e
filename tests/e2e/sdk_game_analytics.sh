# A bought land and a coin upgrade send their analytics lines, every parameter with its kind; a video
# upgrade adds "video_for_upgrade".
source "$(dirname "$0")/lib/common.bash"

mkdir -p "$work/data"
echo '{"consent_status_PrivacyPolicy": 1, "consent_status_Analytics": 1}' >"$work/data/preferences.json"
run_popit "$work/out" "$work/err" --headless --bot --data-dir "$work/data" --now "$now" --seconds 120 \
    --events "$work/run.jsonl" || fail "the bot run failed: $(cat "$work/err")"
PYTHONPATH="$lib" python3 - "$work/run" <<'PY' || fail "the game's analytics lines are wrong"
import sys
from sdk import *
events, _, _ = load(sys.argv[1])
names = [e["event"] for e in events if e["type"] == "analytics" and "event" in e]
# The first land ends level 1 and starts level 2.
i = names.index("level_end")
assert names[i:i + 5] == ["level_end", "level_unlocked", "level_01_end", "level_02_unlocked", "level_start"], names[i:i + 5]
end = analytics(events, "level_end")[0]["params"]
assert end == {"result": {"string": "win"}, "attempt": {"string": "0"}, "level_id": {"string": "1"},
               "new_highscore": {"string": "no"}, "ads_watched_to_continue": {"string": "0"},
               "result_range": {"string": "100"}, "distance": {"int": 0}}, end
assert analytics(events, "level_unlocked")[0]["params"] == {"level_id": {"string": "2"}}
upgrades = [e["params"] for e in analytics(events, "upgrade")]
coins = [u for u in upgrades if u["upgrade_currency"] == {"string": "coins"}]
assert coins, upgrades
upgrade = coins[0]
assert list(upgrade) == ["upgrade_name", "upgrade_currency", "upgrade_cost", "max_level_id"], upgrade
assert "int" in upgrade["upgrade_cost"] and "int" in upgrade["max_level_id"], upgrade
# Only an upgrade paid by a video is followed by "video_for_upgrade".
videos = [u for u in upgrades if u["upgrade_currency"] == {"string": "ad"}]
assert len(analytics(events, "video_for_upgrade")) == len(videos), (videos, analytics(events, "video_for_upgrade"))
PY
