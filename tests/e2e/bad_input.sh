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
# Longer than the clocks hold.
expect_exit 2 "--seconds 1e300 is beyond what the clocks hold" "${base[@]}" --seconds 1e300
expect_exit 2 "cannot write the state to '$work/no-folder/state.json'" "${base[@]}" --state "$work/no-folder/state.json"
[ ! -e "$work/no-folder" ] || fail "the state's missing folder was created"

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
2 sleep -5|S must be a number of seconds from 0 up
2 sleep 9.2e12|S 9.2e12 is beyond what the clocks hold
1e300 quit|time 1e300 is beyond what the clocks hold
-1 stop|expected a time in seconds first
CASES
# A bad script, also from standard input, is refused before a new data folder is made.
printf '0 consent accept\n1 dance\n' | "$popit" --headless --data-dir "$work/fresh" --now "$now" --script - \
    >"$work/out" 2>"$work/err" && fail "a bad script on standard input was accepted"
grep -qF "standard input:2: unknown command 'dance'" "$work/err" || fail "the script from standard input: $(cat "$work/err")"
[ ! -e "$work/fresh" ] || fail "the data folder was created for a refused script"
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
# One line for a refused file, not its unknown members first.
echo '{"tablte": true, "tablet": "yes"}' >"$work/device.json"
expect_exit 2 "\"tablet\" must be true or false" "${base[@]}" --device "$work/device.json"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "a malformed device file took more than one line: $(cat "$work/err")"
expect_exit 2 "cannot write the events to '$work/no-folder/events.jsonl'" "${base[@]}" --events "$work/no-folder/events.jsonl"

# No display and no --headless: say so and how to run headless.
env -u DISPLAY -u WAYLAND_DISPLAY "$popit" --data-dir "$work/data" --now "$now" --seconds 1 >"$work/out" 2>"$work/err" &&
    fail "popit without a display and without --headless succeeded"
status=$?
[ "$status" -eq 2 ] || fail "popit without a display exited $status, not 2"
grep -q "no display" "$work/err" && grep -q -- "--headless" "$work/err" ||
    fail "popit without a display did not say how to run headless: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than one line without a display: $(cat "$work/err")"

# --window insists on a display.
env -u DISPLAY -u WAYLAND_DISPLAY "$popit" --window --data-dir "$work/data" --now "$now" --seconds 1 \
    >"$work/out" 2>"$work/err" && fail "popit --window without a display succeeded"
status=$?
[ "$status" -eq 2 ] && grep -q "no display" "$work/err" || fail "popit --window without a display: $status, $(cat "$work/err")"

# A window that cannot open (here: no such video driver) says so and how to run headless.
DISPLAY="${DISPLAY:-:99}" SDL_VIDEODRIVER=no-such-driver "$popit" --window --data-dir "$work/data" --now "$now" --seconds 1 \
    >"$work/out" 2>"$work/err" && fail "popit --window without a video driver succeeded"
status=$?
[ "$status" -eq 2 ] || fail "popit --window without a video driver exited $status, not 2"
grep -q "cannot open a window: .*; run with --headless" "$work/err" ||
    fail "popit --window without a video driver said: $(cat "$work/err")"

# A good device file is accepted.
echo '{"locale": "de-DE", "tablet": true}' >"$work/device.json"
run_popit "$work/out" "$work/err" "${base[@]}" --device "$work/device.json" ||
    fail "a good device file was refused: $(cat "$work/err")"

# The help and the version need nothing else.
for flag in -h --help; do
    env -u HOME -u XDG_DATA_HOME "$popit" "$flag" >"$work/out" 2>"$work/err" || fail "popit $flag failed: $(cat "$work/err")"
    grep -q -- "--version" "$work/out" || fail "popit $flag did not list the options: $(cat "$work/out")"
done
"$popit" --version >"$work/out" || fail "popit --version failed"
grep -qx "popit [0-9.]*" "$work/out" || fail "popit --version said: $(cat "$work/out")"
