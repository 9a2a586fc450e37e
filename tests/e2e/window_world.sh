# The shipped world in the window: after a short walk and a tap on the settings button the picture
# shows the world (land and slots in the sea), the HUD and the options popup, and the on-screen
# joystick only where no popup is open. The pictures are kept as artefacts to look at.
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
storage="$artifacts/window_world_storage.png"
rm -f "$before" "$shot" "$storage"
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

# The joystick's knob (the middle of the bottom at 1280x720) shows over the world, whiter than the
# ground beside it; under the options popup it is put away, so the dimmed ground looks the same
# there as beside it.
joystick=640,570
beside=700,570
whiter_by() { # R G B R G B: how much whiter the first pixel is than the second, on average over the channels
    python3 -c 'import sys; v = list(map(int, sys.argv[1:])); print(round(sum(v[:3]) / 3 - sum(v[3:]) / 3))' "$@"
}
mapfile -t px < <(python3 "$lib/png_info.py" "$before" $joystick $beside | tail -2)
[ "$(whiter_by ${px[0]} ${px[1]})" -gt 25 ] || fail "no joystick on the world: ${px[0]} beside ${px[1]}"
mapfile -t px < <(python3 "$lib/png_info.py" "$shot" $joystick $beside | tail -2)
d="$(whiter_by ${px[0]} ${px[1]})"
[ "$d" -lt 10 ] && [ "$d" -gt -10 ] || fail "the joystick shows under the options popup: ${px[0]} beside ${px[1]}"

# A saved game whose land reaches the first storage: walking in opens its upgrade popup, whose
# panel covers the top of the joystick's base, so the joystick is put away: below the panel the
# sea shows, not the stick.
rm -rf "$work/data"
mkdir -p "$work/data"
echo '[{"id":1,"unlockedTiles":[101001,101022,101002,101004,101005],"coinPaid":{}}]' >"$work/data/world_data"
printf '0 consent accept\n1.5 move -1 -1\n2.6 stop\n' >"$work/storage.txt"
xvfb-run -a -s '-screen 0 1280x720x24' "$popit" --window --data-dir "$work/data" --now "$now" --seconds 4 \
    --script "$work/storage.txt" --events "$work/storage.jsonl" --screenshot "$storage" \
    >"$work/out" 2>"$work/err" || fail "the window run (storage) failed: $(tail -20 "$work/err")"
has_event "$work/storage.jsonl" 'e["type"] == "PlayerEnter" and e["objectType"] == "Storage"'
mapfile -t px < <(python3 "$lib/png_info.py" "$storage" 560,580 640,618 | tail -2)
read -r r g b <<<"${px[0]}"
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] || fail "the storage popup does not show: $r $g $b"
read -r r g b <<<"${px[1]}"
[ "$b" -gt $((r + 60)) ] || fail "the joystick shows under the storage popup: $r $g $b"
