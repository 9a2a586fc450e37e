# The shipped world's features in the window, on the tutorial's walk: the free portal out on
# 101022 with its swirl and ring, a giant island's stage (its HUD over the giant panel) and the
# spinner toy in play. The pictures are kept as artefacts to look at.
source "$(dirname "$0")/lib/common.bash"

command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run is not installed"; exit 77; }
case "${LSAN_OPTIONS:-}" in
    *suppressions=*) ;;
    *) export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ;;
esac
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
mkdir -p "$artifacts"

cat >"$work/walk.txt" <<'SCRIPT'
0 consent accept
0.5 key Digit4
1.5 move 0 -1
2.5 stop
3 teleport 101002
3.1 move -1 0
4.5 stop
5 teleport 101001
5.1 move -1 0
6.5 stop
7 teleport 101004
7.1 move 0 -1
8.5 stop
9 teleport 101022
9.1 move 0 1
10.5 stop
SCRIPT
cp "$work/walk.txt" "$work/toy.txt"
printf '11.5 click minigame_start\n' >>"$work/toy.txt"
cp "$work/walk.txt" "$work/portal.txt"
printf '11 teleport 101004\n11.1 move -1 0\n12.5 stop\n13 teleport 101001\n' >>"$work/portal.txt"
cp "$work/portal.txt" "$work/stage.txt"
printf '14 teleport 101022\n15 click portal_trial\n20.5 move 0 1\n' >>"$work/stage.txt"

shoot() {  # shoot NAME SECONDS EVENT-CONDITION
    local out="$artifacts/window_$1.png"
    rm -f "$out"
    rm -rf "$work/data"
    xvfb-run -a -s '-screen 0 1280x720x24' "$popit" --window --data-dir "$work/data" --now "$now" --seconds "$2" \
        --script "$work/$1.txt" --events "$work/$1.jsonl" --screenshot "$out" \
        >"$work/out" 2>"$work/err" || fail "the window run ($1) failed: $(tail -20 "$work/err")"
    [ -s "$out" ] || fail "no screenshot was written ($1)"
    read -r width height colours top <<<"$(python3 "$lib/png_info.py" "$out" | head -1)"
    [ "$width" -eq 1280 ] && [ "$height" -eq 720 ] || fail "the $1 screenshot is ${width}x${height}"
    python3 -c "import sys; sys.exit(0 if $colours > 200 and $top < 0.8 else 1)" ||
        fail "the $1 screenshot looks blank: $colours colours, the commonest covers $top of it"
    has_event "$work/$1.jsonl" "$3"
}
shoot portal 14 'e["type"] == "portal" and e["action"] == "spawned" and e["tile"] == 101022'
shoot stage 23 'e["type"] == "giant_island" and e["action"] == "running"'
shoot toy 13 'e["type"] == "minigame" and e["action"] == "started" and e["kind"] == "spinner"'
