# A headless run leaves a JSON state on standard output and its data folder behind.
source "$(dirname "$0")/lib/common.bash"

run_popit "$work/state.json" "$work/err" --headless --data-dir "$work/data" --now "$now" --seconds 3 --state - ||
    fail "popit --headless --seconds 3 --state - failed: $(cat "$work/err")"
python3 - "$work/state.json" <<'PY' || fail "the state is not what a 3 s run leaves: $(cat "$work/state.json")"
import json, sys
state = json.load(open(sys.argv[1]))
assert 3 <= state["t"] < 3.1, state["t"]
assert state["frames"] == 181, state["frames"]          # 180 frames of 1/60 s, then the quit frame
assert state["now"].startswith("2026-01-01T10:00:03."), state["now"]
assert isinstance(state["scenes"], list) and isinstance(state["objects"], int)
PY
[ -d "$work/data" ] || fail "the data folder was not created"

# Without --data-dir the data goes under $XDG_DATA_HOME/popit; the state can go to a file.
XDG_DATA_HOME="$work/xdg" run_popit "$work/out" "$work/err" --headless --now "$now" --seconds 0.5 \
    --scene e2e_test --state "$work/state-file.json" || fail "the run with XDG_DATA_HOME failed: $(cat "$work/err")"
[ -d "$work/xdg/popit" ] || fail "no data folder under XDG_DATA_HOME"
[ ! -s "$work/out" ] || fail "the state went to standard output as well: $(cat "$work/out")"
python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); assert "e2e_test" in s["scenes"] and s["objects"] > 0, s' \
    "$work/state-file.json" || fail "the state file does not show the loaded scene: $(cat "$work/state-file.json")"
