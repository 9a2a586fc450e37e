import collections
import copy
import datetime
import json
import random

import pytest

from popitsim import draws, experiment, plan
from test_experiment import BASE


def plans(doc=BASE, **changes):
    doc = copy.deepcopy(doc)
    for key, value in changes.items():
        section, _, member = key.partition("__")
        if member:
            doc.setdefault(section, {})[member] = value
        else:
            doc[section] = value
    return plan.players(experiment.from_document(doc))


def as_json(ps):
    return json.dumps([p.to_json() for p in ps], sort_keys=True, default=str)


def test_the_same_file_gives_the_same_players_and_another_seed_others():
    assert as_json(plans()) == as_json(plans())
    assert as_json(plans()) != as_json(plans(seed=4))
    # The seeds are the experiment's own, not Python's hash of the moment.
    assert draws.derive(3, "player", 0) == int.from_bytes(
        __import__("hashlib").sha256(b"3/player/0").digest()[:6], "big")


def test_more_players_or_variants_leave_the_others_as_they_were():
    few = {(p.variant, p.player): p.to_json() for p in plans()}
    more_players = {(p.variant, p.player): p.to_json() for p in plans(population={**BASE["population"], "players": 7})}
    more_variants = {(p.variant, p.player): p.to_json()
                     for p in plans(variants=BASE["variants"] + [{"name": "c"}])}
    for key, value in few.items():
        assert json.dumps(more_players[key], default=str) == json.dumps(value, default=str)
        assert json.dumps(more_variants[key], default=str) == json.dumps(value, default=str)


def test_paired_players_play_each_variant_alike_and_split_players_one_each():
    paired = plans()
    assert [(p.variant, p.player) for p in paired] == [("a", i) for i in range(4)] + [("b", i) for i in range(4)]
    for i in range(4):
        a, b = paired[i], paired[4 + i]
        assert a.persona == b.persona
        assert [l.to_json() for l in a.launches] == [l.to_json() for l in b.launches]
        assert "remoteConfig" not in a.device
        assert b.device["remoteConfig"]["fetches"] == [{"values": {"INTERSTITIAL_AD_TIME_INTERVAL": "90"}}]
        assert {k: v for k, v in b.device.items() if k != "remoteConfig"} == a.device
    split = plans(population={**BASE["population"], "assignment": "split"})
    assert sorted((p.player, p.variant) for p in split) == [(0, "a"), (1, "b"), (2, "a"), (3, "b")]


def test_weighted_choices_follow_their_weights_and_never_pick_a_zero_weight():
    node = {"choose": [{"value": "x", "weight": 3}, {"value": "never", "weight": 0}, {"value": {"uniform": [1, 2]}}]}
    r = random.Random(5)
    picks = [draws.draw(node, r) for _ in range(4000)]
    counts = collections.Counter(p if isinstance(p, str) else "range" for p in picks)
    assert counts["never"] == 0
    assert 0.72 < counts["x"] / len(picks) < 0.78
    assert all(1 <= p <= 2 for p in picks if not isinstance(p, str))
    assert draws.draw({"a": [1, {"choose": {"only": 1}}]}, r) == {"a": [1, "only"]}


def test_persona_values_become_bot_options_only_where_they_differ_from_popit():
    p = plans()[0]
    p.persona = {"videos": False, "adClose": 0, "patience": 30.5}
    assert p.popit_options() == ["--bot-videos", "no", "--bot-patience", "30.5"]
    p.persona = {"videos": True, "adClose": 2, "patience": 45}
    assert p.popit_options() == ["--bot-ad-close", "2.0"]


def script_lines(launch):
    return [line.split() for line in launch.script.strip().splitlines()]


@pytest.mark.parametrize("relaunch,launches", [("daily", 3), ("session", 6), ("never", 1)])
def test_sessions_follow_the_schedule_in_launches_of_pauses_sleeps_and_a_quit(relaunch, launches):
    play = experiment.from_document({"population": {"players": 1}, "play": {
        "start": "2026-03-02T09:00:00+01:00", "days": 3, "sessionsPerDay": 2, "sessionMinutes": 2,
        "gapMinutes": 30, "startJitterMinutes": 0, "relaunch": relaunch}}).play
    chain = plan.launches(play, random.Random(1), 11)
    assert len(chain) == launches
    assert len({l.seed for l in chain}) == launches
    sessions = [s for l in chain for s in l.sessions]
    assert [(s.day, s.daySession) for s in sessions] == [(d, k) for d in range(3) for k in range(2)]
    starts = [datetime.datetime.fromisoformat(s.start) for s in sessions]
    first = datetime.datetime.fromisoformat("2026-03-02T09:00:00+01:00")
    for s, start in zip(sessions, starts):
        # Each session starts when planned: the day's start, and 2 minutes of play plus the 30-minute gap later.
        assert start == first + datetime.timedelta(days=s.day, minutes=32 * s.daySession), (s.day, s.daySession)
    for launch in chain:
        lines = script_lines(launch)
        assert lines[-1][1] == "quit" and float(lines[-1][0]) == launch.seconds
        commands = [c for _, c, *_ in lines]
        gaps = len(launch.sessions) - 1
        assert commands == ["pause", "sleep", "resume"] * gaps + ["quit"]
        times = [float(t) for t, *_ in lines]
        assert times == sorted(times)
        # The wall clock after each sleep is the next session's start.
        for k in range(gaps):
            pause_t, sleep = float(lines[3 * k][0]), float(lines[3 * k + 1][2])
            resume_t = float(lines[3 * k + 2][0])
            now = datetime.datetime.fromisoformat(launch.now)
            assert now + datetime.timedelta(seconds=resume_t + sum(float(lines[3 * j + 1][2]) for j in range(k + 1))) \
                == datetime.datetime.fromisoformat(launch.sessions[k + 1].start)
            assert resume_t - pause_t == plan.PAUSED_SECONDS and sleep >= 0


def test_a_relaunch_waits_for_the_previous_launch_to_end():
    play = experiment.from_document({"population": {"players": 1}, "play": {
        "days": 2, "sessionsPerDay": 1, "sessionMinutes": 23 * 60 + 59.5, "gapMinutes": 0,
        "startJitterMinutes": 0}}).play
    first, second = plan.launches(play, random.Random(1), 11)
    ended = datetime.datetime.fromisoformat(first.now) + datetime.timedelta(seconds=first.seconds)
    assert datetime.datetime.fromisoformat(second.now) == ended + datetime.timedelta(seconds=plan.RELAUNCH_GAP_SECONDS)


def test_remote_values_join_every_fetch_that_answers_with_values():
    device = {"remoteConfig": {"fetches": [{"fail": True}, {"values": {"ads_mediation": "MP"}, "latencySeconds": 2},
                                           {"json": "{}"}]}}
    merged = plan.merge_remote(device, {"ads_mediation": "IS", "RV_RESET_INT_QUEUE": "FALSE"})
    assert merged["remoteConfig"]["fetches"] == [
        {"fail": True}, {"values": {"ads_mediation": "IS", "RV_RESET_INT_QUEUE": "FALSE"}, "latencySeconds": 2},
        {"json": "{}"}]
    assert device["remoteConfig"]["fetches"][1]["values"] == {"ads_mediation": "MP"}, "the population's profile stays"
    assert plan.merge_remote(device, {}) is device
