import json

import pytest

from popitsim import plan, records


def ad(kind):
    return {"type": "analytics", "event": "ad", "params": {"ad_type": {"string": kind}, "ad_location": {"string": "x"}}}


# Two sessions of one launch: 100 s, a pause, 360 s; a stretch without progress from 35 s to 450 s.
EVENTS = [
    (0.5, {"type": "LandUnlocked", "tile": 101033}),
    (10, ad("interstitial")),
    (11, {"type": "analytics", "event": "ad_impression", "params": {"ad_format": {"string": "interstitial"},
                                                                    "value": {"double": 0.012}}}),
    (12, {"type": "log", "level": "info", "text": "Show Interstitial"}),
    (13, {"type": "log", "level": "info", "text": "Interstitial interval reset!"}),
    (20, {"type": "LandUnlocked", "tile": 101018}),
    (30, {"type": "minigame", "action": "started", "id": 1}),
    (34, {"type": "minigame", "action": "won", "id": 1}),
    (40, {"type": "bot", "action": "stuck", "stuckSince": 35}),
    (60, {"type": "bot", "action": "progress", "lands": 2, "coins": 5}),
    (70, {"type": "bot", "action": "offer", "offer": "portal", "answer": "video"}),
    (71, {"type": "portal", "action": "entered"}),
    (100, {"type": "script", "command": "pause", "args": []}),
    (100.02, {"type": "bot", "action": "pause", "lands": 2, "coins": 7}),
    (100.02, {"type": "script", "command": "sleep", "args": ["600"]}),
    (100.02, {"type": "script", "command": "resume", "args": []}),
    (101, ad("rewarded")),
    (102, ad("banner")),
    (450, {"type": "bot", "action": "moving", "stuckSince": 35}),
    (455, {"type": "pickup", "action": "taken"}),
    (460, {"type": "bot", "action": "quit", "lands": 3, "coins": 9}),
]
STATE = {"t": 460.02, "totals": {"lands": 3, "coins": 9}, "sdk": {"lifetimeRevenue": 0.012}}


def sessions(*seconds, day=0):
    return [plan.Session(day=day, daySession=k, resumed=k > 0, start=f"2026-03-0{2 + day}T09:00:00+00:00",
                         seconds=s, scriptStart=0) for k, s in enumerate(seconds)]


def write(tmp_path, name, events=EVENTS, state=STATE):
    with open(tmp_path / f"{name}.events.jsonl", "w") as f:
        for t, e in events:
            f.write(json.dumps({"t": t, **e}) + "\n")
    (tmp_path / f"{name}.state.json").write_text(json.dumps(state))
    return str(tmp_path / f"{name}.events.jsonl"), str(tmp_path / f"{name}.state.json")


def test_a_launch_reads_into_its_sessions(tmp_path):
    rows, samples, gated, end, ad_data = records.read_launch(*write(tmp_path, "l"), sessions(100, 360),
                                                             frozenset({101018}))
    first, second = rows
    assert (first["start"], first["end"], second["start"], second["end"]) == (0, 100, 100.02, 460.02)
    assert {k: first[k] for k in ("lands", "interstitials", "rewarded", "impressions", "interstitialRequests",
                                  "minigamesStarted", "minigamesWon", "videoAsks", "portalTrips")} == \
        {"lands": 2, "interstitials": 1, "rewarded": 0, "impressions": 1, "interstitialRequests": 1,
         "minigamesStarted": 1, "minigamesWon": 1, "videoAsks": 1, "portalTrips": 1}
    assert first["revenue"] == pytest.approx(0.012)
    assert (first["landsEnd"], first["coinsEnd"], second["landsEnd"], second["coinsEnd"]) == (2, 7, 3, 9)
    assert (second["rewarded"], second["interstitials"], second["pickups"], second["lands"]) == (1, 0, 1, 0)
    # The stretch from 35 s to 450 s (over 5 minutes) counts in both sessions, once as a stretch.
    assert first["stuckSeconds"] == pytest.approx(65) and second["stuckSeconds"] == pytest.approx(349.98)
    assert (first["stuckStretches"], second["stuckStretches"]) == (0, 1)
    assert samples == [(60, 2, 5), (100.02, 2, 7), (460, 3, 9)]
    assert gated == 20 and ad_data
    assert end == {"t": 460.02, "lands": 3, "coins": 9, "lifetimeRevenue": 0.012}


def test_a_short_stretch_is_no_stuck_player_and_no_ads_is_no_ad_data(tmp_path):
    events = [(t, e) for t, e in EVENTS if e.get("event") not in ("ad", "ad_impression")]
    events = [(t, dict(e, stuckSince=200)) if e.get("action") in ("stuck", "moving") else (t, e) for t, e in events]
    rows, _, _, _, ad_data = records.read_launch(*write(tmp_path, "l", events), sessions(100, 360))
    assert not ad_data
    assert [r["stuckSeconds"] for r in rows] == [0, 0] and [r["stuckStretches"] for r in rows] == [0, 0]


@pytest.mark.parametrize("planned,state,says", [
    ((100,), STATE, "more sessions in the event stream than the 1 planned"),
    ((100, 200, 160), STATE, "2 sessions, 3 were planned"),
    ((100, 500), STATE, "ended after 460.02 s of play, 600 were planned"),
    ((100, 360), None, "state snapshot is missing"),
])
def test_a_launch_that_is_not_what_was_planned_is_refused(tmp_path, planned, state, says):
    events, state_file = write(tmp_path, "l")
    if state is None:
        state_file = str(tmp_path / "none.json")
    with pytest.raises(records.StreamError) as error:
        records.read_launch(events, state_file, sessions(*planned))
    assert says in str(error.value)


def test_a_broken_event_line_is_refused(tmp_path):
    events, state = write(tmp_path, "l")
    with open(events, "a") as f:
        f.write('{"t": 461, "type": "Land')
    with pytest.raises(records.StreamError, match="no JSON"):
        records.read_launch(events, state, sessions(100, 360))


def test_a_player_s_launches_add_up_over_play_time(tmp_path):
    day0, day1 = sessions(100, 360), sessions(200, day=1)
    second_events = [(50, {"type": "LandUnlocked", "tile": 101018}),
                     (120, {"type": "analytics", "event": "ad_impression", "params": {"value": {"double": 0.5}}}),
                     (199, {"type": "bot", "action": "quit", "lands": 4, "coins": 1})]
    readings = [records.read_launch(*write(tmp_path, "a"), day0, frozenset({101018})),
                records.read_launch(*write(tmp_path, "b", second_events, {"t": 200, "totals": {"lands": 4, "coins": 1}}),
                                    day1, frozenset({101018}))]
    p = plan.PlayerPlan(7, "v", {"locale": "de-DE", "tablet": True}, {"videos": False, "adClose": 0, "patience": 45},
                        [plan.Launch(0, "", 1, "", day0, 460.5), plan.Launch(1, "", 2, "", day1, 200)], {})
    rows, progress, player = records.player_records(p, readings)
    assert [r["session"] for r in rows] == [0, 1, 2] and [r["launch"] for r in rows] == [0, 0, 1]
    assert [r["playStart"] for r in rows] == [0, 100.02, 460.02]
    assert [(r["landsStart"], r["landsEnd"]) for r in rows] == [(0, 2), (2, 3), (3, 4)]
    assert progress[-1] == {"variant": "v", "player": 7, "launch": 1, "playSeconds": 659.02, "lands": 4, "coins": 1}
    assert player["playSeconds"] == 660.02 and player["days"] == 2 and player["sessions"] == 3
    assert player["revenue"] == pytest.approx(0.512) and player["revenuePerDay"] == pytest.approx(0.256)
    assert player["firstGatedTileSeconds"] == 20, "the first launch's, not the later one's"
    assert (player["lands"], player["coins"], player["locale"], player["tablet"]) == (4, 1, "de-DE", True)
    assert player["stuck"] and player["stuckStretches"] == 1
