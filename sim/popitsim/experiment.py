"""The experiment file (YAML or JSON): who plays, how they play, and the variants compared.

    name: pacing                    # default: the file's name
    seed: 2026                      # every draw derives from it (default 1)
    population:
      players: 200                  # --players overrides
      assignment: paired            # paired: every player plays each variant; split: one each, in turn
      device: {...}                 # a device profile (the popit README's "Device profile");
                                    # any value may be drawn (see draws.py)
      persona: {videos: true, adClose: 0, patience: 45}   # the bot's persona, values may be drawn
    play:
      start: 2026-03-02T09:00:00+01:00   # wall clock of the first launch
      days: 3
      sessionsPerDay: [2, 4]        # a number, [LOW, HIGH] (drawn per day) or a drawn value
      sessionMinutes: [3, 10]       # drawn per session
      gapMinutes: [20, 180]         # between a day's sessions, in the background
      startJitterMinutes: [0, 60]   # a day's first session starts this much after the day's start
      relaunch: daily               # daily: a fresh process each day; session: each session; never
    variants:                       # the first is the baseline
      - name: today
      - name: longer
        remoteConfig: {INTERSTITIAL_AD_TIME_INTERVAL: "90"}
        tables: {...}               # see tables.py
"""
import datetime
import json
import math
import os
import re

import yaml

from . import draws, remote_keys, tables
from .errors import ExperimentError

PERSONA = {
    # name: (popit option, kind, default)
    "videos": ("--bot-videos", "bool", True),
    "adClose": ("--bot-ad-close", "seconds", 0),
    "patience": ("--bot-patience", "positive", 45),
}
PLAY_DEFAULTS = {
    "start": "2026-03-02T09:00:00+00:00",
    "days": 1,
    "sessionsPerDay": 1,
    "sessionMinutes": 5,
    "gapMinutes": [30, 120],
    "startJitterMinutes": [0, 60],
    "relaunch": "daily",
}
RELAUNCH = ("daily", "session", "never")
NAME = re.compile(r"^[A-Za-z0-9][A-Za-z0-9_.-]*$")
# Longer sessions or days than this are surely a mistake (and would take hours each).
MAX_SESSION_MINUTES = 24 * 60
MAX_DAYS = 365


class Experiment:
    def __init__(self, **fields):
        self.__dict__.update(fields)

    def to_json(self):
        return {
            "name": self.name, "seed": self.seed, "players": self.players, "assignment": self.assignment,
            "device": self.device, "persona": self.persona, "play": self.play,
            "variants": [{"name": v.name, "remoteConfig": v.remote_config, "tables": v.tables} for v in self.variants],
        }


class Variant:
    def __init__(self, name, remote_config, tables_):
        self.name = name
        self.remote_config = remote_config
        self.tables = tables_


def _is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def _members(node, field, allowed):
    if not isinstance(node, dict):
        raise ExperimentError(field, "must be a mapping")
    for key in node:
        if key not in allowed:
            raise ExperimentError(f"{field}.{key}" if field else str(key), "unknown member (known: " + ", ".join(allowed) + ")")


def parse_text(text, source):
    """The file's document: JSON for a .json file, else YAML (which reads JSON too)."""
    try:
        if source.endswith(".json"):
            return json.loads(text)
        return yaml.safe_load(text)
    except (ValueError, yaml.YAMLError) as e:
        raise ExperimentError("", f"not valid {'JSON' if source.endswith('.json') else 'YAML'}: {' '.join(str(e).split())}")


def load(path, players=None):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        raise ExperimentError("", f"cannot read the experiment: {e.strerror}")
    except UnicodeDecodeError:
        raise ExperimentError("", "the experiment is not UTF-8 text")
    doc = parse_text(text, path)
    default_name = os.path.splitext(os.path.basename(path))[0]
    return from_document(doc, default_name, players)


def _number_range(node, field, integer=False, low=0.0, high=math.inf):
    """A number, [LOW, HIGH] or a drawn value, each within low..high."""
    if isinstance(node, list):
        if len(node) != 2 or not all(_is_number(v) for v in node) or node[0] > node[1]:
            raise ExperimentError(field, "must be a number, [LOW, HIGH] with LOW <= HIGH, or a drawn value")
        values = node
    elif draws.is_draw(node):
        draws.check(node, field)
        kind, body = next(iter(node.items()))
        values = body if kind == "uniform" else [v for v, _ in draws.choices(body, field)]
        if not all(_is_number(v) for v in values):
            raise ExperimentError(field, "its choices must be numbers")
    elif _is_number(node):
        values = [node]
    else:
        raise ExperimentError(field, "must be a number, [LOW, HIGH] or a drawn value")
    for v in values:
        if integer and float(v) != int(v):
            raise ExperimentError(field, "must be whole numbers")
        if not low <= v <= high:
            raise ExperimentError(field, f"must lie between {low:g} and {high:g}")
    return node


def _start(value, field):
    text = value.isoformat() if isinstance(value, datetime.datetime) else value
    if not isinstance(text, str):
        raise ExperimentError(field, "must be a date and time with a zone, like 2026-03-02T09:00:00+01:00")
    try:
        when = datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
    except ValueError:
        when = None
    if when is None or when.tzinfo is None:
        raise ExperimentError(field, f"must be a date and time with a zone, like 2026-03-02T09:00:00+01:00, not {text!r}")
    return when.isoformat()


def _persona(node, field):
    node = {} if node is None else node
    _members(node, field, list(PERSONA))
    draws.check(node, field)
    for key, value in node.items():
        kind = PERSONA[key][1]
        leaves = _leaves(value, f"{field}.{key}")
        for leaf in leaves:
            ok = isinstance(leaf, bool) if kind == "bool" else _is_number(leaf) and leaf >= (0 if kind == "seconds" else 1e-9)
            if not ok:
                want = {"bool": "true or false", "seconds": "seconds from 0 up", "positive": "seconds above 0"}[kind]
                raise ExperimentError(f"{field}.{key}", f"must be {want}, not {leaf!r}")
    return node


def _leaves(node, field):
    """The values a (possibly drawn) value can take: the choices, or the ends of a range."""
    if draws.is_draw(node):
        kind, body = next(iter(node.items()))
        if kind == "uniform":
            return list(body)
        out = []
        for value, _ in draws.choices(body, field):
            out.extend(_leaves(value, field))
        return out
    return [node]


def _remote_values(node, field):
    if node is None:
        return {}
    if not isinstance(node, dict):
        raise ExperimentError(field, "must map configuration keys to values")
    for key, value in node.items():
        if key not in remote_keys.KEYS:
            raise ExperimentError(f"{field}.{key}", "unknown configuration key (known: " + ", ".join(sorted(remote_keys.KEYS)) + ")")
        if not isinstance(value, (str, int, float, bool)) or (isinstance(value, float) and not math.isfinite(value)):
            raise ExperimentError(f"{field}.{key}", "must be a text, a number or true/false")
    return node


def _device(node, field):
    node = {} if node is None else node
    if not isinstance(node, dict) and not draws.is_draw(node):
        raise ExperimentError(field, "must be a device profile (a mapping)")
    draws.check(node, field)
    if isinstance(node, dict) and not draws.is_draw(node):
        remote = node.get("remoteConfig")
        if isinstance(remote, dict):
            for i, fetch in enumerate(remote.get("fetches", []) if isinstance(remote.get("fetches"), list) else []):
                if isinstance(fetch, dict) and isinstance(fetch.get("values"), dict):
                    _remote_values(fetch["values"], f"{field}.remoteConfig.fetches[{i}].values")
    return node


def from_document(doc, default_name="experiment", players=None):
    if not isinstance(doc, dict):
        raise ExperimentError("", "the experiment must be a mapping with population, play and variants")
    _members(doc, "", ["name", "seed", "population", "play", "variants"])
    name = doc.get("name", default_name)
    if not isinstance(name, str) or not name.strip():
        raise ExperimentError("name", "must be a text")
    seed = doc.get("seed", 1)
    if not isinstance(seed, int) or isinstance(seed, bool) or seed < 0:
        raise ExperimentError("seed", "must be a whole number from 0 up")

    population = doc.get("population")
    if population is None:
        raise ExperimentError("population", "is missing (it gives players, device and persona)")
    _members(population, "population", ["players", "assignment", "device", "persona"])
    count = population.get("players")
    if players is not None:
        count = players
    if not isinstance(count, int) or isinstance(count, bool) or count < 1:
        raise ExperimentError("population.players", "must be a whole number from 1 up")
    assignment = population.get("assignment", "paired")
    if assignment not in ("paired", "split"):
        raise ExperimentError("population.assignment", "must be paired or split")
    device = _device(population.get("device"), "population.device")
    persona = _persona(population.get("persona"), "population.persona")

    play = dict(PLAY_DEFAULTS)
    given = doc.get("play", {})
    _members(given, "play", list(PLAY_DEFAULTS))
    play.update(given)
    play["start"] = _start(play["start"], "play.start")
    if not isinstance(play["days"], int) or isinstance(play["days"], bool) or not 1 <= play["days"] <= MAX_DAYS:
        raise ExperimentError("play.days", f"must be a whole number from 1 to {MAX_DAYS}")
    _number_range(play["sessionsPerDay"], "play.sessionsPerDay", integer=True, low=1, high=100)
    _number_range(play["sessionMinutes"], "play.sessionMinutes", low=0.1, high=MAX_SESSION_MINUTES)
    _number_range(play["gapMinutes"], "play.gapMinutes", low=0, high=MAX_SESSION_MINUTES)
    _number_range(play["startJitterMinutes"], "play.startJitterMinutes", low=0, high=MAX_SESSION_MINUTES)
    if play["relaunch"] not in RELAUNCH:
        raise ExperimentError("play.relaunch", "must be " + ", ".join(RELAUNCH))

    items = doc.get("variants")
    if items is None:
        items = [{"name": "baseline"}]
    if not isinstance(items, list) or not items:
        raise ExperimentError("variants", "must be a list of variants, the first the baseline")
    variants, seen = [], set()
    for i, item in enumerate(items):
        field = f"variants[{i}]"
        _members(item, field, ["name", "remoteConfig", "tables"])
        vname = item.get("name")
        if not isinstance(vname, str) or not NAME.match(vname):
            raise ExperimentError(f"{field}.name", "must be a name of letters, digits, '-', '_' and '.'")
        if vname in seen:
            raise ExperimentError(f"{field}.name", f"{vname!r} names two variants")
        seen.add(vname)
        variants.append(Variant(vname, _remote_values(item.get("remoteConfig"), f"{field}.remoteConfig"),
                                tables.check(item.get("tables"), f"{field}.tables")))
    if isinstance(device, dict):
        remote = device.get("remoteConfig")
        if isinstance(remote, dict) and "url" in remote and any(v.remote_config for v in variants):
            raise ExperimentError("population.device.remoteConfig.url",
                                  "the players fetch their configuration from a server, so a variant's remoteConfig cannot reach them")
    return Experiment(name=name.strip(), seed=seed, players=count, assignment=assignment, device=device,
                      persona=persona, play=play, variants=variants)


def verify_tables(experiment, resources):
    """The variants' table edits applied once to the real tables (bad columns, rows that match nothing)."""
    for i, v in enumerate(experiment.variants):
        tables.verify(resources, v.tables, f"variants[{i}].tables")
