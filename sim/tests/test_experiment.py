import copy
import json

import pytest

from popitsim import cli, experiment
from popitsim.errors import ExperimentError

BASE = {
    "seed": 3,
    "population": {"players": 4, "device": {"locale": {"choose": {"en-US": 2, "de-DE": 1}}},
                   "persona": {"videos": {"choose": [{"value": True, "weight": 1}, {"value": False, "weight": 1}]},
                               "patience": {"uniform": [20, 60]}}},
    "play": {"days": 2, "sessionsPerDay": [1, 3], "sessionMinutes": [2, 4]},
    "variants": [{"name": "a"}, {"name": "b", "remoteConfig": {"INTERSTITIAL_AD_TIME_INTERVAL": "90"}}],
}


def changed(path, value):
    """BASE with the member at the dotted path (list items by number) set, or removed for None."""
    doc = copy.deepcopy(BASE)
    *parents, last = path.split(".")
    node = doc
    for part in parents:
        node = node[int(part)] if isinstance(node, list) else node.setdefault(part, {})
    if isinstance(node, list):
        node[int(last)] = value
    elif value is None:
        del node[last]
    else:
        node[last] = value
    return doc


def test_defaults_fill_in_what_is_not_given():
    e = experiment.from_document({"population": {"players": 2}}, "mine")
    assert (e.name, e.seed, e.players, e.assignment) == ("mine", 1, 2, "paired")
    assert [v.name for v in e.variants] == ["baseline"]
    assert e.play["days"] == 1 and e.play["relaunch"] == "daily"
    assert e.play["start"].endswith("+00:00")
    assert experiment.from_document(BASE, "x", players=9).players == 9


@pytest.mark.parametrize("path,value,field", [
    ("seed", -1, "seed"),
    ("seed", "seven", "seed"),
    ("colour", "red", "colour"),
    ("population", None, "population"),
    ("population.players", 0, "population.players"),
    ("population.players", 2.5, "population.players"),
    ("population.assignment", "random", "population.assignment"),
    ("population.persona.videos", "sometimes", "population.persona.videos"),
    ("population.persona.patience", 0, "population.persona.patience"),
    ("population.persona.patience", {"uniform": [60, 20]}, "population.persona.patience.uniform"),
    ("population.persona.adClose", {"choose": {"0": 1}}, "population.persona.adClose"),
    ("population.persona.mood", "grumpy", "population.persona.mood"),
    ("population.device.locale", {"choose": []}, "population.device.locale.choose"),
    ("population.device.locale", {"choose": [{"value": "en-US", "weight": -1}]}, "population.device.locale.choose[0].weight"),
    ("population.device.remoteConfig", {"fetches": [{"values": {"NO_SUCH_KEY": "1"}}]},
     "population.device.remoteConfig.fetches[0].values.NO_SUCH_KEY"),
    ("population.device.remoteConfig", {"url": "https://example.test/rc"}, "population.device.remoteConfig.url"),
    ("play.start", "2026-03-02T09:00:00", "play.start"),
    ("play.start", "tomorrow", "play.start"),
    ("play.days", 0, "play.days"),
    ("play.sessionsPerDay", [3, 1], "play.sessionsPerDay"),
    ("play.sessionsPerDay", 1.5, "play.sessionsPerDay"),
    ("play.sessionMinutes", "long", "play.sessionMinutes"),
    ("play.gapMinutes", [-5, 10], "play.gapMinutes"),
    ("play.relaunch", "weekly", "play.relaunch"),
    ("play.lunch", 12, "play.lunch"),
    ("variants", [], "variants"),
    ("variants.1.name", "a", "variants[1].name"),
    ("variants.1.name", "two words", "variants[1].name"),
    ("variants.1.remoteConfig", {"INTERSTITIAL_AD_TIME_INTERVL": "90"}, "variants[1].remoteConfig.INTERSTITIAL_AD_TIME_INTERVL"),
    ("variants.1.remoteConfig", {"INTERSTITIAL_AD_TIME_INTERVAL": [90]}, "variants[1].remoteConfig.INTERSTITIAL_AD_TIME_INTERVAL"),
    ("variants.1.tables", {"TileData/tile_data.csv": [{"where": {"tile_id": 1}}]}, "variants[1].tables.TileData/tile_data.csv[0]"),
    ("variants.1.tables", {"TileData/tile_data.csv": [{"scale": {"tile_open_coin_count": -1}}]},
     "variants[1].tables.TileData/tile_data.csv[0].scale.tile_open_coin_count"),
    ("variants.1.colour", "red", "variants[1].colour"),
])
def test_a_malformed_experiment_names_the_field(path, value, field):
    with pytest.raises(ExperimentError) as error:
        experiment.from_document(changed(path, value))
    assert error.value.field == field, str(error.value)


def test_the_program_refuses_bad_files_with_status_2_before_anything_runs(tmp_path, capsys):
    cases = [
        ("bad.yaml", "population: [unclosed", "not valid YAML"),
        ("bad.json", '{"population": ', "not valid JSON"),
        ("field.json", json.dumps(changed("play.days", "three")), "play.days: must be a whole number"),
        ("key.yaml", "population: {players: 1}\nvariants: [{name: x, remoteConfig: {SPEED: 2}}]\n",
         "variants[0].remoteConfig.SPEED: unknown configuration key"),
    ]
    for name, text, says in cases:
        path = tmp_path / name
        path.write_text(text)
        out = tmp_path / ("out-" + name)
        assert cli.main([str(path), "--out", str(out), "--popit", "/nonexistent/popit"]) == 2, name
        err = capsys.readouterr().err
        assert says in err and str(path) in err, err
        assert len(err.strip().splitlines()) == 1, err
        assert not out.exists(), "nothing is made for a refused experiment"
    assert cli.main([str(tmp_path / "missing.yaml"), "--out", str(tmp_path / "o")]) == 2
    assert "cannot read the experiment" in capsys.readouterr().err


def test_yaml_and_json_read_alike(tmp_path):
    (tmp_path / "e.json").write_text(json.dumps(BASE))
    (tmp_path / "e.yaml").write_text(
        "seed: 3\npopulation:\n  players: 4\n  device: {locale: {choose: {en-US: 2, de-DE: 1}}}\n"
        "  persona:\n    videos: {choose: [{value: true, weight: 1}, {value: false, weight: 1}]}\n"
        "    patience: {uniform: [20, 60]}\n"
        "play: {days: 2, sessionsPerDay: [1, 3], sessionMinutes: [2, 4]}\n"
        "variants: [{name: a}, {name: b, remoteConfig: {INTERSTITIAL_AD_TIME_INTERVAL: '90'}}]\n")
    a = experiment.load(str(tmp_path / "e.json")).to_json()
    b = experiment.load(str(tmp_path / "e.yaml")).to_json()
    assert a == b
    assert experiment.load(str(tmp_path / "e.yaml")).name == "e"


def mutations(node, r, depth=0):
    """Copies of node with one member replaced by a value of another kind, removed or added."""
    odd = [None, True, -1, 0, 2.5, float("nan"), "x", "", [], [1, "a"], {}, {"choose": 3}, {"uniform": "ab"},
           {"choose": [{"value": 1, "weight": "w"}]}, {"x": {"y": []}}]
    doc = copy.deepcopy(node)
    target, path = doc, []
    while isinstance(target, (dict, list)) and target and r.random() < 0.7:
        keys = list(target) if isinstance(target, dict) else list(range(len(target)))
        key = r.choice(keys)
        if not isinstance(target[key], (dict, list)) or r.random() < 0.3:
            break
        target, path = target[key], path + [key]
    if isinstance(target, dict):
        keys = list(target)
        choice = r.random()
        if keys and choice < 0.6:
            target[r.choice(keys)] = r.choice(odd)
        elif keys and choice < 0.8:
            del target[r.choice(keys)]
        else:
            target[r.choice(["name", "seed", "players", "sleep", "fetches"])] = r.choice(odd)
    elif isinstance(target, list) and target:
        target[r.randrange(len(target))] = r.choice(odd)
    return doc


def test_any_malformed_document_is_an_experiment_error_and_nothing_else():
    import random
    r = random.Random(19)
    seen = 0
    for _ in range(3000):
        doc = mutations(BASE, r)
        try:
            e = experiment.from_document(doc)
        except ExperimentError as error:
            assert str(error), doc
            seen += 1
            continue
        # What is accepted must also plan.
        from popitsim import plan
        plan.players(e)
    assert seen > 1000, "the mutations mostly break the document"
