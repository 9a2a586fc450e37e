# Bad input ends the run with status 2 and one clear line, never a crash.
source "$(dirname "$0")/lib/common.bash"

base=(--headless --data-dir "$work/data" --now "$now" --seconds 1)

expect_exit 2 "unknown option '--frobnicate'" "${base[@]}" --frobnicate
expect_exit 2 "--seconds needs a value" --headless --seconds
expect_exit 2 "--seconds expects a number of seconds, not 'soon'" "${base[@]}" --seconds soon
expect_exit 2 "--seed expects a whole number" "${base[@]}" --seed -4
expect_exit 2 "--now expects a date and time" --headless --data-dir "$work/data" --now "next tuesday"
expect_exit 2 "--log-level expects info, warning or error" "${base[@]}" --log-level loud
expect_exit 2 "--screenshot needs the window" "${base[@]}" --screenshot "$work/a.png"
expect_exit 2 "there is no scene named 'nowhere'" "${base[@]}" --scene nowhere

# Script lines: the file and line number, and why.
while IFS='|' read -r line says; do
    printf '# walk\n0 move 1 0\n%s\n' "$line" >"$work/script.txt"
    expect_exit 2 "$work/script.txt:3: $says" "${base[@]}" --script "$work/script.txt"
done <<'CASES'
1 dance|unknown command 'dance'
later click a|expected a time in seconds first, not 'later'
2 click|click takes 1 argument, not 0
2 move up 1|X must be a number, not 'up'
2 key Hyper|unknown key 'Hyper'
2 touch 1 2 tap|'tap' is not one of down|move|up
2 sleep -5|S must be a number from 0 up
-1 stop|expected a time in seconds first
CASES
printf '5 stop\n4 stop\n' >"$work/script.txt"
expect_exit 2 "$work/script.txt:2: time 4 is before the previous line's 5" "${base[@]}" --script "$work/script.txt"
expect_exit 2 "cannot read the script '$work/missing.txt'" "${base[@]}" --script "$work/missing.txt"

# Folders and files the run depends on.
touch "$work/plain-file"
expect_exit 2 "cannot create the data folder '$work/plain-file/data'" \
    --headless --data-dir "$work/plain-file/data" --now "$now" --seconds 1
expect_exit 2 "the data folder '$work/plain-file' is not a folder" \
    --headless --data-dir "$work/plain-file" --now "$now" --seconds 1
expect_exit 2 "the resources folder '$work/no-resources' is missing" "${base[@]}" --resources "$work/no-resources"
echo '{"locale": "de-DE", "tablet": ' >"$work/device.json"
expect_exit 2 "device profile $work/device.json" "${base[@]}" --device "$work/device.json"
echo '{"tablet": "yes"}' >"$work/device.json"
expect_exit 2 "device profile $work/device.json" "${base[@]}" --device "$work/device.json"
expect_exit 2 "cannot write the events to '$work/no-folder/events.jsonl'" "${base[@]}" --events "$work/no-folder/events.jsonl"

# No display and no --headless: say so and how to run headless.
env -u DISPLAY -u WAYLAND_DISPLAY "$popit" --data-dir "$work/data" --now "$now" --seconds 1 >"$work/out" 2>"$work/err" &&
    fail "popit without a display and without --headless succeeded"
status=$?
[ "$status" -eq 2 ] || fail "popit without a display exited $status, not 2"
grep -q "no display" "$work/err" && grep -q -- "--headless" "$work/err" ||
    fail "popit without a display did not say how to run headless: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than one line without a display: $(cat "$work/err")"

# A window that cannot open (here: no such video driver) says so and how to run headless.
SDL_VIDEODRIVER=no-such-driver "$popit" --window --data-dir "$work/data" --now "$now" --seconds 1 \
    >"$work/out" 2>"$work/err" && fail "popit --window without a video driver succeeded"
status=$?
[ "$status" -eq 2 ] || fail "popit --window without a video driver exited $status, not 2"
grep -q "cannot open a window: .*; run with --headless" "$work/err" ||
    fail "popit --window without a video driver said: $(cat "$work/err")"

# A good device file is accepted.
echo '{"locale": "de-DE", "tablet": true}' >"$work/device.json"
run_popit "$work/out" "$work/err" "${base[@]}" --device "$work/device.json" ||
    fail "a good device file was refused: $(cat "$work/err")"
