# Ads in the window: a rewarded video asked for at a shrine shows as a card over the game (a
# person closes it, so it is still up when the picture is taken), and the banner asked for with
# `banner show` as a strip at the bottom centre. The pictures are kept as artefacts to look at.
source "$(dirname "$0")/lib/common.bash"

command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run is not installed"; exit 77; }
case "${LSAN_OPTIONS:-}" in
    *suppressions=*) ;;
    *) export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ;;
esac
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
mkdir -p "$artifacts"
card="$artifacts/window_ad_card.png"
banner="$artifacts/window_ad_banner.png"
rm -f "$card" "$banner"

for run in card banner; do
    d="$work/$run"
    mkdir -p "$d"
    echo '{"tuto_step": 7}' >"$d/preferences.json"
    python3 - "$d" <<'PY'
import json, sys
tiles = [101001, 101022, 101002, 101033, 101003, 101004, 101006, 101005, 101008, 101007, 101009, 101010, 101016]
json.dump([{"id": 1, "unlockedTiles": tiles, "coinPaid": []}], open(sys.argv[1] + "/world_data", "w"))
json.dump({"coins": 0, "diamonds": 0, "lands": len(tiles), "resources": {}}, open(sys.argv[1] + "/resources", "w"))
PY
    if [ "$run" = card ]; then
        printf '0 consent accept\n3 teleport 101016\n4 click superpower_yes\n' >"$work/$run.txt"
        out="$card"
    else
        printf '0 consent accept\n3 banner show\n' >"$work/$run.txt"
        out="$banner"
    fi
    xvfb-run -a -s '-screen 0 1280x720x24' "$popit" --window --data-dir "$d" --now "$now" --seconds 9 \
        --script "$work/$run.txt" --events "$work/$run.jsonl" --state "$work/$run.state.json" --screenshot "$out" \
        >"$work/out" 2>"$work/err" || fail "the window run ($run) failed: $(tail -20 "$work/err")"
    [ -s "$out" ] || fail "no screenshot was written ($run)"
done

# The card: its light face in the middle of the picture, the ad still on the screen at the end with
# its close button offered.
read -r r g b < <(python3 "$lib/png_info.py" "$card" 640,420 | tail -1)
[ "$r" -gt 235 ] && [ "$g" -gt 235 ] && [ "$b" -gt 225 ] || fail "no ad card in the middle: $r $g $b"
python3 - "$work/card.state.json" <<'PY' || fail "the card's ad is not on the screen at the end"
import json, sys
screen = json.load(open(sys.argv[1]))["ads"]["screen"]
assert screen and screen["format"] == "rewarded" and screen["placement"] == "superpower", screen
assert screen["closeOffered"] and not screen["rewardEarned"], screen
PY
# The banner: the dark blue strip at the bottom centre, 320 × 50.
read -r r g b < <(python3 "$lib/png_info.py" "$banner" 500,700 | tail -1)
[ "$b" -gt 100 ] && [ "$r" -lt 80 ] || fail "no banner at the bottom centre: $r $g $b"
has_event "$work/banner.jsonl" 'e["type"] == "adNetwork" and e["action"] == "banner_shown"'
