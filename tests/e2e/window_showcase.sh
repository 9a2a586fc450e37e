# The window at the moments a new player meets: the first launch with the privacy popup, half a
# minute of play, a storage's upgrades, the options, a toy in play, a 1920x1080 window and a
# portrait one. The pictures are kept as artefacts; the storage popup's panel is opaque.
source "$(dirname "$0")/lib/common.bash"

command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run is not installed"; exit 77; }
case "${LSAN_OPTIONS:-}" in
    *suppressions=*) ;;
    *) export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ;;
esac
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
mkdir -p "$artifacts"

storage_save='[{"id":1,"unlockedTiles":[101001,101022,101002,101004,101005],"coinPaid":{}}]'
shoot() {  # shoot NAME SCREEN SECONDS SAVE SCRIPT [--bot]
    local name=$1 screen=$2 seconds=$3 save=$4 script=$5
    shift 5
    local out="$artifacts/showcase_$name.png"
    rm -f "$out"
    rm -rf "$work/$name"
    mkdir -p "$work/$name"
    [ -z "$save" ] || echo "$save" >"$work/$name/world_data"
    local w=${screen%x*} h=${screen#*x}
    printf '{"width": %s, "height": %s}\n' "$w" "$h" >"$work/$name/window.json"
    printf '%b' "$script" >"$work/$name.txt"
    xvfb-run -a -s "-screen 0 ${screen}x24" "$popit" --window --data-dir "$work/$name" --now "$now" --seconds "$seconds" \
        --script "$work/$name.txt" --events "$work/$name.jsonl" --screenshot "$out" "$@" \
        >"$work/out" 2>"$work/err" || fail "the window run ($name) failed: $(tail -20 "$work/err")"
    read -r width height colours top <<<"$(python3 "$lib/png_info.py" "$out" | head -1)"
    [ "$width" -eq "$w" ] && [ "$height" -eq "$h" ] || fail "the $name screenshot is ${width}x${height}, not $screen"
    python3 -c "import sys; sys.exit(0 if $colours > 200 and $top < 0.8 else 1)" ||
        fail "the $name screenshot looks blank: $colours colours, the commonest covers $top of it"
    ! grep -q 'cannot draw every character' "$work/err" || fail "missing glyphs ($name): $(grep 'cannot draw' "$work/err")"
}

shoot first_launch 1280x720 2 "" ''
shoot play_30s 1280x720 30 "" '0 consent accept\n' --bot
shoot storage 1280x720 4 "$storage_save" '0 consent accept\n0.5 key Digit4\n1.5 move -1 -1\n2.6 stop\n'
has_event "$work/storage.jsonl" 'e["type"] == "PlayerEnter" and e["objectType"] == "Storage"'
shoot options 1280x720 3.5 "" '0 consent accept\n2.5 key Escape\n'
has_event "$work/options.jsonl" 'e["type"] == "popup" and e["action"] == "opened" and e["id"] == "options"'
shoot toy 1280x720 13 "" '0 consent accept\n0.5 key Digit4\n1.5 move 0 -1\n2.5 stop\n3 teleport 101002\n3.1 move -1 0\n4.5 stop\n5 teleport 101001\n5.1 move -1 0\n6.5 stop\n7 teleport 101004\n7.1 move 0 -1\n8.5 stop\n9 teleport 101022\n9.1 move 0 1\n10.5 stop\n11.5 click minigame_start\n'
has_event "$work/toy.jsonl" 'e["type"] == "minigame" and e["action"] == "started"'
shoot wide 1920x1080 3 "" '0 consent accept\n1.5 move 1 0.3\n2.5 stop\n'
shoot portrait 720x1280 3 "" '0 consent accept\n1.5 move 1 0.3\n2.5 stop\n'

# The storage popup's panel is opaque: its margin beside the rows is the panel's own white, not
# the world or a label shining through (the storage's label stands behind it).
mapfile -t px < <(python3 "$lib/png_info.py" "$artifacts/showcase_storage.png" 470,150 470,400 810,560 | tail -3)
for p in "${px[@]}"; do
    read -r r g b <<<"$p"
    [ "$r" -eq 255 ] && [ "$g" -eq 255 ] && [ "$b" -eq 255 ] || fail "the storage popup's panel is not opaque white: $p"
done
