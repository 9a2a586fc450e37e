"""A player's process chain and the cluster's retries, on a stand-in popit (fake_popit.py)."""
import json
import os
import signal
import threading

import pandas as pd
import pytest

from popitsim import cli, cluster, experiment, plan, player

FAKE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_popit.py")


def experiment_doc(players=2, fake="ok", **device):
    return {"seed": 5, "population": {"players": players, "device": {"fake": fake, **device},
                                      "persona": {"videos": False}},
            "play": {"days": 2, "sessionsPerDay": 2, "sessionMinutes": 1, "gapMinutes": 10},
            "variants": [{"name": "a"}]}


def one_plan(tmp_path, **kw):
    return plan.players(experiment.from_document(experiment_doc(**kw)))[0]


def settings(tmp_path, **kw):
    return player.Settings(popit=FAKE, scratch=str(tmp_path / "scratch"), failed=str(tmp_path / "failed"),
                           resources=str(tmp_path / "resources"), **kw)


@pytest.fixture
def resources(tmp_path):
    (tmp_path / "resources" / "TileData").mkdir(parents=True)
    (tmp_path / "resources" / "TileData" / "tile_data.csv").write_text(
        "tile_id,tile_open_landCount_count\n101018,6\n")
    return tmp_path / "resources"


def test_a_player_plays_its_launches_on_one_data_folder(tmp_path, resources, monkeypatch):
    log = tmp_path / "calls.jsonl"
    monkeypatch.setenv("FAKE_POPIT_LOG", str(log))
    p = one_plan(tmp_path)
    result = player.run(p, settings(tmp_path))
    assert result["error"] is None, result["error"]
    assert len(result["sessions"]) == 4 and result["row"]["launches"] == 2
    assert [r["lands"] for r in result["sessions"]] == [1, 0, 1, 0]
    assert result["row"]["firstGatedTileSeconds"] == 60
    calls = [json.loads(line) for line in open(log)]
    assert len(calls) == 2
    data = {c[c.index("--data-dir") + 1] for c in calls}
    assert len(data) == 1, "one data folder for the whole chain"
    for call, launch in zip(calls, p.launches):
        assert call[call.index("--now") + 1] == launch.now and call[call.index("--seed") + 1] == str(launch.seed)
        assert call[call.index("--bot-videos") + 1] == "no" and "--headless" in call and "--bot" in call
        assert call[call.index("--events-log-level") + 1] == "info"
    assert not os.listdir(tmp_path / "scratch"), "the player's files go when it is done"


@pytest.mark.parametrize("fake,says", [
    ("crash", "launch 0 was killed by signal 11"),
    ("hang", "launch 0 hung: no end after 1 s"),
    ("refuse", 'launch 0 exited with status 2: popit: device profile x: member "fake" must be sensible'),
])
def test_a_failed_launch_is_said_and_its_files_kept(tmp_path, resources, fake, says):
    result = player.run(one_plan(tmp_path, fake=fake), settings(tmp_path, timeout=1), attempt=1)
    assert result["error"] == says and result["failedLaunch"] == 0
    assert result["row"] is None and result["sessions"] == []
    kept = result["keptIn"]
    assert kept.endswith(os.path.join("failed", "a", "00000.try1"))
    assert "launch0.script" in os.listdir(kept) and "device.json" in os.listdir(kept)


def test_the_cluster_retries_a_failed_player_once_then_reports_it(tmp_path, resources):
    marks = tmp_path / "marks"
    marks.mkdir()
    plans = plan.players(experiment.from_document(experiment_doc(players=2, fake="crash-once", marks=str(marks))))
    plans += [p for p in plan.players(experiment.from_document(
        {**experiment_doc(players=3, fake="crash"), "variants": [{"name": "b"}]})) if p.player == 2]
    seen = []
    dask = cluster.Cluster(workers=2)
    try:
        missing = dask.run(plans, settings(tmp_path), cluster.Progress(len(plans), enabled=False),
                           lambda result, final: seen.append((result["key"], result["attempt"], final,
                                                              result["error"] is None)))
    finally:
        dask.close()
    assert missing == []
    assert sorted(seen) == [("a/00000", 0, False, False), ("a/00000", 1, True, True),
                            ("a/00001", 0, False, False), ("a/00001", 1, True, True),
                            ("b/00002", 0, False, False), ("b/00002", 1, True, False)]


def test_ctrl_c_keeps_what_finished_and_the_report_says_what_is_missing(tmp_path, resources, monkeypatch, capsys):
    # Players 0 and 1 are done at once; 2 and 3 are still playing when the Ctrl-C comes.
    path = tmp_path / "e.json"
    path.write_text(json.dumps(experiment_doc(players=4, fake="slow", slowFrom=2, sleep=60)))
    monkeypatch.setattr(cli, "preflight", lambda *a: None)
    timer = threading.Timer(8, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    try:
        status = cli.main([str(path), "--out", str(tmp_path / "out"), "--popit", FAKE, "--workers", "4", "--quiet",
                           "--resources", str(resources)])
    finally:
        timer.cancel()
    assert status == 130
    players = pd.read_csv(tmp_path / "out" / "players.csv")
    assert sorted(players["player"]) == [0, 1]
    report = (tmp_path / "out" / "report.html").read_text()
    assert "interrupted: 2 of 4 player runs are missing" in report and "a/00002, a/00003" in report
    assert "2 missing (interrupted)" in capsys.readouterr().err


def test_an_unreachable_scheduler_is_bad_input_that_names_its_address(tmp_path, resources, capsys):
    path = tmp_path / "e.json"
    path.write_text(json.dumps(experiment_doc(players=1)))
    out = tmp_path / "out"
    status = cli.main([str(path), "--out", str(out), "--popit", FAKE, "--resources", str(resources),
                       "--scheduler", "tcp://127.0.0.1:9"])
    assert status == 2
    assert "cannot reach the Dask scheduler at tcp://127.0.0.1:9" in capsys.readouterr().err
    assert not out.exists()
