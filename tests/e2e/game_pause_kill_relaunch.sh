# The app goes to the background in the middle of something and is then killed there (no quit), as
# a phone does to a paused app. What the pause saved must be what a clean quit at the same moment
# saves, lose nothing the player earned or paid, and load again as it was: a table of moments on the
# shipped world, each played three times: once quitting at the moment (the reference), once pausing
# there and killed once the pause save is on disk, and a relaunch of what the kill left.
#
# The walks (a new player has 7 coins and stands on the spawn tile): north is the start panel's 16
# bubbles (16 units of 0PopIt), south the shop tile (5 coins, then the shop, which pays 1 coin a
# unit), west the slot of a 15-coin path tile. The shop sells in batches of 10 with a short rest
# between them, and every coin and unit flies to the HUD for 0.7 s before it counts. The minigame
# moments take the bot's deterministic game: it wins the spinner at about 32.3 s.
source "$(dirname "$0")/lib/common.bash"

python3 - "$popit" "$work" "$now" "$lib" <<'PY' || fail "a pause followed by a kill lost or damaged something"
import json, os, signal, subprocess, sys, time

popit, work, now, lib = sys.argv[1:]
sys.path.insert(0, lib)
import saves
walk_north = ["0 consent accept", "1 move 0 1", "1.9 stop"]
walk_west = ["0 consent accept", "1 move -1 0", "1.6 stop"]
walk_south = ["0 consent accept", "1 move 0 -1", "1.4 stop"]
pop_and_sell = ["0 consent accept", "1 move 0 1", "2.6 move 0 -1", "4.2 stop", "5 move 0 -1", "5.4 stop"]

def paid(s, tile):
    return {p["Key"]: p["Value"] for p in s["world_data"][0]["coinPaid"]}.get(tile, 0)
def unlocked(s):
    return set(s["world_data"][0]["unlockedTiles"])
def units(s, kind):
    return s["resources"]["resources"][kind]
def tile(state, id):
    return next(t for t in state["world"]["tiles"] if t["id"] == id)

# What each moment must show, from the files the kill left, the reference's end state and the
# relaunch's state.
def sale(s, ref, st):
    # 7 - 5 for the shop tile, + 16 for the 16 units: whatever is not sold yet is still carried.
    assert s["resources"]["coins"] + units(s, "0PopIt") == 18, s["resources"]
    assert 0 < units(s, "0PopIt") < 16, f"the moment is not within the sale: {s['resources']}"
def flight(s, ref, st):
    popped = ref["player"]["inventory"]["0PopIt"]
    assert 0 < popped < 16 and units(s, "0PopIt") == popped, (popped, s["resources"])
def paying(s, ref, st):
    assert s["resources"]["coins"] + paid(s, 101004) == 7 and 0 < paid(s, 101004) < 7, s
def wallet_paid(s, ref, st):
    assert s["resources"]["coins"] == 0 and paid(s, 101004) == 7, s
    t = tile(st, 101004)
    assert t["state"] == "Locked" and t["paid"] == 7 and t["cost"] == 15, t
def land_bought(s, ref, st):
    assert 101033 in unlocked(s) and s["resources"]["lands"] == 1 and s["resources"]["coins"] == 2, s
    assert tile(st, 101033)["state"] == "Unlocked"
def minigame_running(s, ref, st):
    assert ref["minigames"][0]["playing"], f"the minigame is not running at the moment: {ref['minigames']}"
    assert 101006 in unlocked(s) and s["minigame_cooldown_10101"] <= 0, s
    assert st["minigames"][0]["available"], st["minigames"]
def minigame_won(s, ref, st):
    assert ref["player"]["inventory"]["Spinner"] == 10 and units(s, "Spinner") == 10, s["resources"]
    assert s["minigame_cooldown_10101"] > 55, s["minigame_cooldown_10101"]
    assert not st["minigames"][0]["available"], st["minigames"]

# what, played by the bot, the walk, the moment (s), check
cases = [
    ("a sale between two batches, coins flying", False, pop_and_sell, 5.085, sale),
    ("popping, units flying", False, walk_north, 2.0, flight),
    ("paying into a slot", False, walk_west, 1.6, paying),
    ("the whole wallet paid into a slot, still standing on it", False, walk_west, 3.0, wallet_paid),
    ("a land just bought, its icon flying", False, walk_south, 1.75, land_bought),
    ("a minigame running", True, ["0 consent accept"], 30.0, minigame_running),
    ("a minigame just won, its reward flying", True, ["0 consent accept"], 32.4, minigame_won),
]

def run(name, bot, lines, seconds, data):
    script = os.path.join(work, name + ".txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    args = [popit, "--headless", "--data-dir", data, "--now", now, "--seconds", str(seconds), "--script", script,
            "--events", os.path.join(work, name + ".jsonl"), "--state", os.path.join(work, name + ".state.json")]
    return subprocess.Popen(args + (["--bot"] if bot else []), stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, name + ".err"), "w"))

def troubles(name):
    return saves.troubles(json.loads(l) for l in open(os.path.join(work, name + ".jsonl")))

for number, (what, bot, walk, moment, check) in enumerate(cases):
    lines = [line for line in walk if float(line.split()[0]) <= moment]
    try:
        # The reference quits at the moment.
        ref_data = os.path.join(work, f"{number}.quit")
        reference = run(f"{number}.quit", bot, lines + [f"{moment} quit"], 1000, ref_data)
        assert reference.wait(timeout=300) == 0, "the quitting run failed"
        want = saves.read(ref_data)
        ref = json.load(open(os.path.join(work, f"{number}.quit.state.json")))

        # The paused run idles until it is killed, once its files are what the quit saved.
        data = os.path.join(work, f"{number}.paused")
        paused = run(f"{number}.paused", bot, lines + [f"{moment} pause"], 10**9, data)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and paused.poll() is None and saves.read(data) != want:
            time.sleep(0.05)
        still_running = paused.poll() is None
        paused.send_signal(signal.SIGKILL)
        paused.wait()
        assert still_running, "the paused run ended by itself"
        got = saves.read(data)
        assert got == want, "the pause saved otherwise than a quit: " + json.dumps(
            {k: (got.get(k), want.get(k)) for k in sorted(set(got) | set(want)) if got.get(k) != want.get(k)})
        assert all(v is not None for v in got.values()), f"unreadable saves: {[k for k, v in got.items() if v is None]}"

        # The relaunch loads it all as it was saved.
        relaunch = run(f"{number}.relaunch", False, ["0 consent accept"], 1, data)
        assert relaunch.wait(timeout=300) == 0, "the relaunch failed"
        assert not troubles(f"{number}.relaunch"), troubles(f"{number}.relaunch")
        st = json.load(open(os.path.join(work, f"{number}.relaunch.state.json")))
        saves.read(data)  # nothing set aside
        totals = {k: v for k, v in st["totals"].items() if k != "secondsSinceLastLogin"}
        assert totals == got["resources"], (totals, got["resources"])
        assert st["player"]["inventory"] == got["resources"]["resources"], st["player"]
        for t in st["world"]["tiles"]:
            assert (t["state"] == "Unlocked") == (t["id"] in unlocked(got)), t
            if t["state"] != "Unlocked" and "paid" in t:
                assert t["paid"] == paid(got, t["id"]), (t, paid(got, t["id"]))
        for storage in st["storages"]:
            stored = got.get(f"inventory_storage_{storage['id']}", {})
            assert storage["contents"] == {k: v for k, v in stored.items() if v}, (storage, stored)
        for game in st.get("minigames", []):
            cooldown = got[f"minigame_cooldown_{game['id']}"]
            if cooldown > 0:  # counted down from what was saved, for as long as the relaunch played
                assert 0 <= cooldown - game["cooldown"] <= st["t"], (game, cooldown)
            else:
                assert game["available"], game
        check(got, ref, st)
    except AssertionError as e:
        raise AssertionError(f"{what} (at {moment} s): {e}") from None
    print(f"{what}: ok", file=sys.stderr)
PY
