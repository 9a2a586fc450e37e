# A script drives the test scene as a player would; the event stream shows what happened.
source "$(dirname "$0")/lib/common.bash"

cat >"$work/script.txt" <<'SCRIPT'
# click the button, press a key, steer, touch the joystick, tap the button
0.5 click e2e_button
1 key Space
1.2 move 0 1
1.5 stop
1.6 touch 100 200 down
1.7 touch 100 200 up
1.8 touch 540 140 down
1.9 touch 540 140 up
2 click no_such_button
2.1 teleport 7
SCRIPT
run_popit "$work/out" "$work/err" --headless --scene e2e_test --data-dir "$work/data" --now "$now" --seconds 3 \
    --script "$work/script.txt" --events "$work/events.jsonl" --log-level error ||
    fail "the scripted run failed: $(cat "$work/err")"
ev="$work/events.jsonl"

has_event "$ev" 'e["type"] == "script" and e["line"] == 2 and e["command"] == "click" and e["args"] == ["e2e_button"]'
has_event "$ev" 'e["type"] == "TestButtonClicked" and e["button"] == "e2e_button" and e["t"] == 0.5'
# A key press is down in one frame and up in the next.
has_event "$ev" 'e["type"] == "TestKeyDown" and e["key"] == "Space" and
                 any(u["type"] == "TestKeyUp" and u["key"] == "Space" and abs(u["t"] - e["t"] - 1/60) < 0.002 for u in events)'
has_event "$ev" 'e["type"] == "TestMove" and (e["x"], e["y"]) == (0, 1) and 1.2 <= e["t"] < 1.25'
has_event "$ev" 'e["type"] == "TestMove" and (e["x"], e["y"]) == (0, 0) and 1.5 <= e["t"] < 1.55'
has_event "$ev" 'e["type"] == "TestTouch" and e["phase"] == "began" and (e["x"], e["y"]) == (100, 200)'
has_event "$ev" 'e["type"] == "TestTouch" and e["phase"] == "ended"'
# The touch went down on the joystick's base, left of its centre; the tap on the button clicked it.
has_event "$ev" 'e["type"] == "TestMove" and e["x"] < -0.8 and 1.6 <= e["t"] < 1.65'
has_event "$ev" 'e["type"] == "TestButtonClicked" and 1.9 <= e["t"] < 1.95'
# Warnings reach the event stream even when standard error shows errors only.
has_event "$ev" 'e["type"] == "log" and e["level"] == "warning" and "no_such_button" in e["text"]'
has_event "$ev" 'e["type"] == "log" and e["level"] == "warning" and e["text"].startswith("teleport 7")'
! grep -q "no_such_button" "$work/err" || fail "a warning reached standard error at --log-level error"
has_event "$ev" 'e["type"] == "TestAppQuit" and i == len(events) - 1'

# At the default level the warning shows on standard error too, and events can go to standard output.
# The script may come through a pipe.
mkfifo "$work/script.fifo"
# (bounded, so a run that never opens the pipe does not leave the writer behind)
timeout 60 sh -c 'printf "0.1 click no_such_button\n" >"$1"' sh "$work/script.fifo" &
run_popit "$work/out" "$work/err" --headless --scene e2e_test --data-dir "$work/data" --now "$now" --seconds 0.5 \
    --script "$work/script.fifo" --events - || fail "the second run failed: $(cat "$work/err")"
wait
grep -q "warning: click no_such_button" "$work/err" || fail "no warning on standard error: $(cat "$work/err")"
has_event "$work/out" 'e["type"] == "log" and "no_such_button" in e["text"]'

