"""Checks a population run's tables against the players' own files, read afresh: every finished
player's event streams and state snapshots (kept with --keep-players) must give the rows the
simulator wrote.

    sim_check.py OUT EXPECTED_PLAYER_RUNS
"""
import csv
import glob
import json
import os
import sys

out, expected = sys.argv[1], int(sys.argv[2])
problems = []


def table(name):
    with open(os.path.join(out, name), encoding="utf-8") as f:
        return list(csv.DictReader(f))


players = {(r["variant"], int(r["player"])): r for r in table("players.csv")}
sessions = {}
for r in table("sessions.csv"):
    sessions.setdefault((r["variant"], int(r["player"])), []).append(r)
if len(players) != expected:
    problems.append(f"players.csv has {len(players)} player runs, not {expected}")

for (variant, number), row in sorted(players.items()):
    folder = os.path.join(out, "players", variant, f"{number:05d}")
    launches = sorted(glob.glob(os.path.join(folder, "launch*.events.jsonl")), key=lambda p: int(p.split("launch")[-1].split(".")[0]))
    plan = json.load(open(os.path.join(folder, "plan.json")))
    if len(launches) != len(plan["launches"]):
        problems.append(f"{variant}/{number}: {len(launches)} event streams for {len(plan['launches'])} launches")
    mine = []   # per session: lands bought, pacing requests, minigames won, lands at the end
    play = 0.0
    last_state = {}
    for path in launches:
        current = {"lands": 0, "requests": 0, "won": 0, "end": None}
        mine.append(current)
        for line in open(path, encoding="utf-8"):
            e = json.loads(line)
            if e["type"] == "script" and e["command"] == "resume":
                current = {"lands": 0, "requests": 0, "won": 0, "end": None}
                mine.append(current)
            elif e["type"] == "LandUnlocked":
                current["lands"] += 1
            elif e["type"] == "log" and e["text"] == "Show Interstitial":
                current["requests"] += 1
            elif e["type"] == "minigame" and e["action"] == "won":
                current["won"] += 1
            elif e["type"] == "bot" and e["action"] in ("pause", "quit"):
                current["end"] = e["lands"]
        last_state = json.load(open(path.replace(".events.jsonl", ".state.json")))
        play += last_state["t"]
    theirs = sessions.get((variant, number), [])
    if len(theirs) != len(mine) or len(mine) != int(row["sessions"]):
        problems.append(f"{variant}/{number}: {len(mine)} sessions in the streams, {len(theirs)} rows, "
                        f"{row['sessions']} in players.csv")
        continue
    for k, (a, b) in enumerate(zip(mine, theirs)):
        got = (int(b["lands"]), int(b["interstitialRequests"]), int(b["minigamesWon"]), int(b["landsEnd"]))
        want = (a["lands"], a["requests"], a["won"], a["end"])
        if got != want:
            problems.append(f"{variant}/{number} session {k}: table says (lands, requests, won, lands at the end) "
                            f"{got}, the event stream {want}")
    if int(row["lands"]) != last_state["totals"]["lands"] or sum(m["lands"] for m in mine) != last_state["totals"]["lands"]:
        problems.append(f"{variant}/{number}: {row['lands']} lands in players.csv, {last_state['totals']['lands']} "
                        f"in the last state, {sum(m['lands'] for m in mine)} bought in the streams")
    if abs(float(row["playSeconds"]) - play) > 0.01:
        problems.append(f"{variant}/{number}: {row['playSeconds']} s of play in players.csv, {play} in the states")
    if int(row["interstitialRequests"]) != sum(m["requests"] for m in mine):
        problems.append(f"{variant}/{number}: interstitial requests do not add up")

if problems:
    sys.exit("\n".join(problems[:20]))
