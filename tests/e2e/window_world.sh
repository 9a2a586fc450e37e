# The shipped world in the window: after a short walk and a tap on the settings button the picture
# shows the world (land and slots in the sea), the HUD and the options popup. The picture is kept
# as an artefact to look at.
source "$(dirname "$0")/lib/common.bash"

command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run is not installed"; exit 77; }
case "${LSAN_OPTIONS:-}" in
    *suppressions=*) ;;
    *) export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ;;
esac
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

mkdir -p "$artifacts"
before="$artifacts/window_world.png"
shot="$artifacts/window_world_options.png"
rm -f "$before" "$shot"
printf '0 consent accept\n2 move 1 0.3\n3 stop\n' >"$work/walk.txt"
printf '0 consent accept\n2 move 1 0.3\n3 stop\n3.5 click settings\n' >"$work/options.txt"
for run in walk options; do
    out="$before"; [ "$run" = options ] && out="$shot"
    rm -rf "$work/data"
    xvfb-run -a -s '-screen 0 1280x720x24' "$popit" --window --data-dir "$work/data" --now "$now" --seconds 4.5 \
        --script "$work/$run.txt" --events "$work/$run.jsonl" --screenshot "$out" \
        >"$work/out" 2>"$work/err" || fail "the window run ($run) failed: $(tail -20 "$work/err")"
    [ -s "$out" ] || fail "no screenshot was written ($run)"
    read -r width height colours top <<<"$(python3 "$lib/png_info.py" "$out" | head -1)"
    [ "$width" -eq 1280 ] && [ "$height" -eq 720 ] || fail "the $run screenshot is ${width}x${height}"
    # The flat sea may fill most of the view; a blank picture is one colour nearly everywhere.
    python3 -c "import sys; sys.exit(0 if $colours > 200 and $top < 0.8 else 1)" ||
        fail "the $run screenshot looks blank: $colours colours, the commonest covers $top of it"
done

# The popup covers part of the picture: on a grid of points the two runs differ over a good share.
mapfile -t points < <(for y in $(seq 40 80 680); do for x in $(seq 40 80 1240); do echo "$x,$y"; done; done)
diff <(python3 "$lib/png_info.py" "$before" "${points[@]}" | tail -n +2) \
     <(python3 "$lib/png_info.py" "$shot" "${points[@]}" | tail -n +2) | grep -c '^>' >"$work/changed" || true
[ "$(cat "$work/changed")" -gt $(( ${#points[@]} / 20 )) ] ||
    fail "the options popup does not show: $(cat "$work/changed") of ${#points[@]} points changed"
has_event "$work/options.jsonl" 'e["type"] == "script" and e["command"] == "click"'
! grep -q '"level":"error"' "$work/options.jsonl" || fail "the run logged errors: $(grep '"level":"error"' "$work/options.jsonl" | head -5)"
