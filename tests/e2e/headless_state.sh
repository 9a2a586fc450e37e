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

# Without --data-dir the data goes under $XDG_DATA_HOME/popit, the cache under $XDG_CACHE_HOME/popit and
# the window's settings under $XDG_CONFIG_HOME/popit, where those of an earlier version move once; the
# state can go to a file.
mkdir -p "$work/xdg/popit"
echo '{"width": 900, "height": 600}' >"$work/xdg/popit/window.json"
xdg=(HOME="$work/home" XDG_DATA_HOME="$work/xdg" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config")
env "${xdg[@]}" "$popit" --headless --now "$now" --seconds 0.5 --state "$work/state-file.json" \
    >"$work/out" 2>"$work/err" || fail "the run with the XDG folders failed: $(cat "$work/err")"
[ -d "$work/xdg/popit" ] || fail "no data folder under XDG_DATA_HOME"
[ -d "$work/cache/popit" ] && [ ! -e "$work/xdg/popit/cache" ] || fail "the cache is not under XDG_CACHE_HOME"
grep -q 900 "$work/config/popit/window.json" && [ ! -e "$work/xdg/popit/window.json" ] ||
    fail "the window settings did not move to XDG_CONFIG_HOME"
[ ! -e "$work/home" ] || fail "something went to HOME although every XDG folder was set: $(find "$work/home")"
[ ! -s "$work/out" ] || fail "the state went to standard output as well: $(cat "$work/out")"
python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); assert s["scenes"] and s["objects"] > 0, s' \
    "$work/state-file.json" || fail "the state file does not show the loaded scenes: $(cat "$work/state-file.json")"

# Only HOME: the same three places under it. With --data-dir, everything stays in that folder.
env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME="$work/home" "$popit" --headless --now "$now" \
    --seconds 0.2 >"$work/out" 2>"$work/err" || fail "the run with HOME only failed: $(cat "$work/err")"
[ -d "$work/home/.local/share/popit" ] && [ -d "$work/home/.cache/popit" ] ||
    fail "not the default places under HOME: $(find "$work/home")"
env "${xdg[@]}" "$popit" --headless --now "$now" --seconds 0.2 --data-dir "$work/own" \
    >"$work/out" 2>"$work/err" || fail "the run with --data-dir failed: $(cat "$work/err")"
[ -d "$work/own/cache" ] || fail "the cache is not inside the given data folder"
