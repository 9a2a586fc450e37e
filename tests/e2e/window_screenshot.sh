# The window under a virtual display draws the scene and the UI, and writes the last frame as a PNG
# of the window's size; the window keeps its place in the data folder.
source "$(dirname "$0")/lib/common.bash"

command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run is not installed"; exit 77; }
# The leak check names the window system's libraries; keep their suppressions when run alone.
case "${LSAN_OPTIONS:-}" in
    *suppressions=*) ;;
    *) export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ;;
esac
export LIBGL_ALWAYS_SOFTWARE=1
# The sound path runs without a sound card.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

mkdir -p "$artifacts"
shot="$artifacts/window.png"
rm -f "$shot"
printf '0.2 move 1 0\n0.5 click e2e_button\n' >"$work/script.txt"
xvfb-run -a -s '-screen 0 1280x720x24' "$popit" --window --scene e2e_test --data-dir "$work/data" --now "$now" \
    --seconds 1 --script "$work/script.txt" --events "$work/events.jsonl" --screenshot "$shot" \
    >"$work/out" 2>"$work/err" || fail "the window run failed: $(cat "$work/err")"
[ -s "$shot" ] || fail "no screenshot was written"
has_event "$work/events.jsonl" 'e["type"] == "TestButtonClicked"'

# Size, variety, and what is where: the sky at the top, the coral cube in the middle, the blue
# button at the bottom (the test scene's layout at 1280x720).
read -r width height colours top <<<"$(python3 "$lib/png_info.py" "$shot" | head -1)"
[ "$width" -eq 1280 ] && [ "$height" -eq 720 ] || fail "the screenshot is ${width}x${height}, not 1280x720"
python3 -c "import sys; sys.exit(0 if $colours > 100 and $top < 0.6 else 1)" ||
    fail "the screenshot looks blank: $colours colours, the commonest covers $top of it"
mapfile -t px < <(python3 "$lib/png_info.py" "$shot" 640,5 640,330 640,667 | tail -3)
read -r r g b <<<"${px[0]}"
[ "$b" -gt "$r" ] && [ "$b" -gt 150 ] || fail "the top of the picture is not sky: $r $g $b"
read -r r g b <<<"${px[1]}"
[ "$r" -gt $((g + 40)) ] && [ "$r" -gt $((b + 40)) ] || fail "the middle of the picture is not the cube: $r $g $b"
read -r r g b <<<"${px[2]}"
[ "$b" -gt $((r + 80)) ] || fail "the bottom of the picture is not the button: $r $g $b"

python3 -c 'import json,sys; w=json.load(open(sys.argv[1])); assert (w["width"], w["height"]) == (1280, 720), w' \
    "$work/data/window.json" || fail "the window settings were not kept: $(cat "$work/data/window.json" 2>&1)"

# Unreadable settings fall back to the defaults and are written afresh.
echo 'not json' >"$work/data/window.json"
xvfb-run -a -s '-screen 0 1280x720x24' "$popit" --window --data-dir "$work/data" --now "$now" --seconds 0.2 \
    >"$work/out" 2>"$work/err" || fail "the window did not open over unreadable settings: $(cat "$work/err")"
grep -q "Window settings .* are unreadable" "$work/err" || fail "unreadable settings went unmentioned: $(cat "$work/err")"
python3 -c 'import json,sys; w=json.load(open(sys.argv[1])); assert (w["width"], w["height"]) == (1280, 720), w' \
    "$work/data/window.json" || fail "the settings were not written afresh: $(cat "$work/data/window.json")"

# With the system's own sound driver (on a machine without a sound card: none to open), standard
# error has the program's lines only, not the sound library's.
env -u SDL_AUDIODRIVER xvfb-run -a -s '-screen 0 1280x720x24' "$popit" --window --scene e2e_test --data-dir "$work/data" \
    --now "$now" --seconds 0.2 >"$work/out" 2>"$work/err" || fail "the window with the system's sound failed: $(cat "$work/err")"
! grep -qvE '^(info|warning|error): ' "$work/err" || fail "lines not from the program on standard error: $(cat "$work/err")"
