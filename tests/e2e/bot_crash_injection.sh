# The bot plays a fresh world and is killed (SIGKILL) twenty times at spread-out moments, each
# launch going on from the data folder the last one left. After every kill: no file was set aside,
# every save parses, the "lands" total counts exactly the tiles bought beyond the starting ones,
# nothing went back (bought tiles, lands, storage levels, the time of the last save) and the last
# save is no older than two autosave periods (and half a wall second of play) before the last event
# the run wrote. Every relaunch loads what it finds without setting anything aside; a last clean
# run quits normally, and then no temporary file is left, neither its own nor one of the killed
# writers, and its files hold the lands and tiles it ended with.
source "$(dirname "$0")/lib/common.bash"

# A sanitized binary plays about five times slower: the kills of a faster one come sooner, so that
# both spend their kills on a similar stretch of the game.
pace=0.25
if sanitized; then pace=1; fi

python3 - "$popit" "$source_dir" "$work" "$pace" "$lib" <<'PY' || fail "a crash lost or damaged the saved progress"
import csv, datetime, json, os, signal, subprocess, sys, time

popit, source_dir, work, pace, lib = sys.argv[1:]
sys.path.insert(0, lib)
import saves
data = os.path.join(work, "data")
autosave = json.load(open(os.path.join(source_dir, "resources/Scene/boot.json")))["gameSaver"]["autosaveSeconds"]
assert autosave > 0, "the test needs autosaves"

# Starting tiles: open from the beginning (no coins, no lands, no video), and not water.
with open(os.path.join(source_dir, "resources/TileData/tile_data.csv"), newline="") as f:
    start_tiles = {int(r["tile_id"]) for r in csv.DictReader(f)
                   if r["world_id"] == "1" and r["tile_type"] != "0" and r["tile_open_coin_count"] == "0"
                   and r["tile_open_landCount_count"] == "0" and r["tile_open_rv_count"] == "0"}
assert len(start_tiles) == 3, start_tiles

base = datetime.datetime(2026, 1, 1, 10, 0, tzinfo=datetime.timezone.utc)

def saved_files():
    """Every save and backup, parsed; what a killed writer left is removed by the next start."""
    files = saves.read(data, backups=True)
    unreadable = [name for name, value in files.items() if value is None]
    assert not unreadable, f"unreadable saves: {unreadable}"
    return files

def check(files, before, since, last_t, lag=0.0):
    """The saves agree with each other, went back in nothing and are recent enough."""
    world = files.get("world_data", [{"id": 1, "unlockedTiles": sorted(start_tiles)}])
    unlocked = set(next(w for w in world if w["id"] == 1)["unlockedTiles"])
    lands = files.get("resources", {"lands": 0})["lands"]
    assert start_tiles <= unlocked, f"starting tiles missing: {sorted(unlocked)}"
    assert lands == len(unlocked - start_tiles), \
        f"lands {lands}, but {len(unlocked - start_tiles)} tiles bought: {sorted(unlocked - start_tiles)}"
    assert unlocked >= before["unlocked"], f"bought tiles lost: {sorted(before['unlocked'] - unlocked)}"
    levels = {}
    for record in files.get("storage_data", []):
        levels[record["Key"]] = [record["Value"].get("capacityLevel", 0)] + list(record["Value"].get("popitGroupLevels", []))
    for key, old in before["levels"].items():
        new = levels.get(key, [])
        assert len(new) == len(old) and all(n >= o for n, o in zip(new, old)), f"storage {key} levels {old} -> {new}"
    saved_at = saves.saved_at(files["login_data"]) if "login_data" in files else None
    if before["saved_at"]:
        assert saved_at and saved_at >= before["saved_at"], f"the last save went back: {before['saved_at']} -> {saved_at}"
    # Autosaves and progress saves keep the files within one period of play of the run; one more,
    # and the play of half a wall second (lag), allow for a save still being written at the kill.
    if last_t > 2 * autosave + lag:
        oldest = since + datetime.timedelta(seconds=last_t - 2 * autosave - lag)
        assert saved_at and saved_at >= oldest, \
            f"the last save is from {saved_at}, though the run played until {since + datetime.timedelta(seconds=last_t)}"
    return {"unlocked": unlocked, "levels": levels, "saved_at": saved_at or before["saved_at"]}

def events_of(path):
    """The complete lines a run wrote (a kill may cut the last one)."""
    events = []
    if not os.path.exists(path):
        return events  # killed before it opened the stream
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line.endswith("\n"):
                break
            events.append(json.loads(line))
    return events

def launch(run, since, seconds):
    out = open(os.path.join(work, f"run{run}.out"), "w")
    return subprocess.Popen(
        [popit, "--headless", "--bot", "--data-dir", data, "--now", since.isoformat(), "--seconds", str(seconds),
         "--events", os.path.join(work, f"run{run}.jsonl"), "--state", os.path.join(work, f"run{run}.state.json"),
         "--log-level", "warning"], stdout=out, stderr=subprocess.STDOUT)

def loaded_cleanly(run, events):
    troubles = saves.troubles(events)
    assert not troubles, f"run {run} had trouble with its files: {troubles[:5]}"

# Kill moments spread over 0.1-4 s of wall time (a fixed low-discrepancy sequence, shortened for a
# faster binary), so some come during the boot and some after minutes of simulated play; together
# the runs play about as long as the bot needs to buy most of the world.
delays = [float(pace) * (0.1 + 3.9 * ((k * 0.6180339887) % 1.0)) for k in range(1, 21)]
seen = {"unlocked": set(), "levels": {}, "saved_at": None}
since = base
for run, delay in enumerate(delays):
    # Each launch starts a minute after the last save that reached disk, so its clock is ahead of
    # every earlier save and the time away earns little.
    if seen["saved_at"]:
        since = (max(since, seen["saved_at"]) + datetime.timedelta(minutes=1)).replace(microsecond=0)
    process = launch(run, since, 10**9)
    time.sleep(delay)
    assert process.poll() is None, f"run {run} ended by itself: {open(os.path.join(work, f'run{run}.out')).read()[-2000:]}"
    process.send_signal(signal.SIGKILL)
    process.wait()
    events = events_of(os.path.join(work, f"run{run}.jsonl"))
    loaded_cleanly(run, events)
    last_t = events[-1]["t"] if events else 0
    try:
        seen = check(saved_files(), seen, since, last_t, lag=0.5 * last_t / delay)
    except AssertionError as e:
        raise AssertionError(f"after run {run} (killed after {delay:.2f} s, {last_t} s played): {e}")
    print(f"run {run}: killed after {delay:.2f} s, {last_t:.0f} s played, {len(seen['unlocked'] - start_tiles)} lands",
          file=sys.stderr)
assert len(seen["unlocked"] - start_tiles) >= 6, "the runs bought too little land to show anything"

# A last run that ends normally: it loads everything, quits with a save and leaves no temporary file.
run = len(delays)
since = (max(since, seen["saved_at"]) + datetime.timedelta(minutes=1)).replace(microsecond=0)
process = launch(run, since, 60)
assert process.wait(timeout=300) == 0, f"the last run failed: {open(os.path.join(work, f'run{run}.out')).read()[-2000:]}"
loaded_cleanly(run, events_of(os.path.join(work, f"run{run}.jsonl")))
files = saved_files()
check(files, seen, since, 60)
# Its start removed what the killed writers left; its own writes left nothing.
left = [n for n in os.listdir(data) if saves.TEMPORARY.search(n)]
assert not left, f"temporary files left after a normal quit: {left}"
# The frame after the quit save may still move coins and goods; what it buys is saved at the exit.
state = json.load(open(os.path.join(work, f"run{run}.state.json")))
assert state["totals"]["lands"] == files["resources"]["lands"], (state["totals"], files["resources"])
unlocked = {t["id"] for t in state["world"]["tiles"] if t["state"] == "Unlocked"}
assert unlocked == set(files["world_data"][0]["unlockedTiles"]), "the tiles shown are not the tiles saved"
PY
