# The population simulator on a local Dask cluster: six players, each playing two variants (one
# with a remote value, one with edited tables) over two days of short sessions. Its tables agree
# with what the players' own event streams and snapshots say, a second run gives the same tables,
# and a player that crashes once is run again while one that always crashes is reported.
source "$(dirname "$0")/lib/common.bash"

sim="$source_dir/sim/popit-sim"
cat >"$work/e.yaml" <<'EOF'
name: e2e
seed: 11
population:
  players: 6
  device:
    locale: {choose: {en-US: 1, de-DE: 1}}
    tablet: {choose: [{value: false, weight: 2}, {value: true, weight: 1}]}
  persona:
    videos: {choose: [{value: true, weight: 1}, {value: false, weight: 1}]}
    patience: {uniform: [15, 45]}
play:
  start: 2026-03-02T09:00:00+01:00
  days: 2
  sessionsPerDay: [1, 2]
  sessionMinutes: [1, 1.5]
  gapMinutes: [30, 600]
variants:
  - name: today
  - name: cheap
    remoteConfig: {INTERSTITIAL_AD_TIME_INTERVAL: 90}
    tables:
      TileData/tile_data.csv:
        - where: {tile_id: 101018}
          set: {tile_open_landCount_count: 4}
        - scale: {tile_open_coin_count: 0.5}
EOF

# Bad input that only popit itself can judge is found before anything runs: a device profile it
# refuses or warns about, tables the game cannot boot with.
refused() {
    local field="$1" body="$2" status=0
    printf '%s\n' "$body" >"$work/bad.yaml"
    /usr/bin/python3 "$sim" "$work/bad.yaml" --out "$work/bad-out" --popit "$popit" --quiet 2>"$work/bad.err" || status=$?
    [ "$status" -eq 2 ] || fail "a bad experiment exited $status, not 2: $(cat "$work/bad.err")"
    grep -qF "$field" "$work/bad.err" || fail "the refusal does not name $field: $(cat "$work/bad.err")"
    [ ! -e "$work/bad-out" ] || fail "a refused experiment left an output folder"
}
refused 'population.device: player 0'"'"'s profile (variant baseline) was refused: member "tablet" must be true or false' \
    'population: {players: 1, device: {tablet: 3}}'
refused 'population.device.tabletx: unknown member' 'population: {players: 1, device: {tabletx: true}}'
refused 'variants[0].tables: the game does not boot with these tables' \
    'population: {players: 1}
variants: [{name: a, tables: {GameData/game_config.csv: [{where: {conf_key: start_tile}, set: {conf_value: "999999"}}]}}]'

run_sim() {
    local out="$1"
    shift
    set +e
    /usr/bin/python3 "$sim" "$work/e.yaml" --out "$out" --workers 3 --quiet "$@" >"$out.log" 2>&1
    local status=$?
    set -e
    return $status
}

run_sim "$work/one" --popit "$popit" --keep-players || fail "the first run failed: $(tail -20 "$work/one.log")"
/usr/bin/python3 "$lib/sim_check.py" "$work/one" 12 || fail "the tables disagree with the players' event streams"
for f in report.html plots/lands.png plots/coins.png plots/ads_per_session.png plots/revenue_per_day.png \
         plots/first_gated_tile.png plots/minigames.png plots/stuck.png comparison.csv failures.csv; do
    [ -s "$work/one/$f" ] || fail "the run left no $f"
done
grep -q "No ad data was found" "$work/one/report.html" || grep -q '"ads"' "$work/one/players/today/00000/launch0.state.json" ||
    fail "without ads the report does not say that no ad data was found"
# The variant played its own copy of the tables: at half the price every player bought more land.
/usr/bin/python3 - "$work/one/players.csv" <<'EOF' || fail "the variant with cheaper land did not buy more of it"
import csv, sys
lands = {(r["variant"], r["player"]): int(r["lands"]) for r in csv.DictReader(open(sys.argv[1]))}
assert all(lands[("cheap", p)] > lands[("today", p)] for v, p in lands if v == "today"), lands
EOF

run_sim "$work/two" --popit "$popit" || fail "the second run failed: $(tail -20 "$work/two.log")"
for t in players sessions progress comparison; do
    cmp -s "$work/one/$t.csv" "$work/two/$t.csv" || fail "a second run gave another $t.csv: $(diff "$work/one/$t.csv" "$work/two/$t.csv" | head -5)"
done

# today/00001 crashes on its first try only, cheap/00002 on every try.
cat >"$work/crashy" <<EOF
#!/bin/bash
crash=
for a in "\$@"; do
    case "\$a" in
        */today-00001-*/data) [ -e "$work/crashed-once" ] || { touch "$work/crashed-once"; crash=1; } ;;
        */cheap-00002-*/data) crash=1 ;;
    esac
done
[ -z "\$crash" ] || (sleep 0.2; kill -ABRT \$\$) &
exec "$popit" "\$@"
EOF
chmod +x "$work/crashy"
status=0
run_sim "$work/three" --players 3 --popit "$work/crashy" --resources "$source_dir/resources" || status=$?
[ "$status" -eq 1 ] || fail "a run with a failed player exited $status, not 1: $(tail -5 "$work/three.log")"
/usr/bin/python3 - "$work/one" "$work/three" <<'EOF' || fail "the crashes were not retried and reported as they should be"
import csv, sys
one, three = sys.argv[1], sys.argv[2]
read = lambda d, t: list(csv.DictReader(open(f"{d}/{t}.csv")))
failures = [(r["variant"], r["player"], r["attempt"], r["final"]) for r in read(three, "failures")]
assert sorted(failures) == [("cheap", "2", "0", "False"), ("cheap", "2", "1", "True"), ("today", "1", "0", "False")], failures
assert all("signal 6" in r["error"] for r in read(three, "failures")), read(three, "failures")
players = {(r["variant"], r["player"]) for r in read(three, "players")}
assert players == {("today", "0"), ("today", "1"), ("today", "2"), ("cheap", "0"), ("cheap", "1")}, players
# The retried player played from scratch: its rows are the first run's.
mine = [r for r in read(three, "sessions") if (r["variant"], r["player"]) == ("today", "1")]
first = [r for r in read(one, "sessions") if (r["variant"], r["player"]) == ("today", "1")]
assert mine == first, (mine, first)
report = open(f"{three}/report.html").read()
assert "1 player runs failed twice" in report and "cheap" in report
EOF
[ -d "$work/three/failed/cheap/00002.try1" ] || fail "the failed player's files were not kept"
grep -q "5 of 6 player runs finished, 1 failed" "$work/three.log" || fail "the run did not say a player failed: $(tail -3 "$work/three.log")"
