"""What each player does: its device profile, its persona, and its days of sessions as a chain of
popit launches with scripts.

A launch is one popit process on the player's own data folder. Within a launch the sessions are
separated by the app going to the background (`pause`), the phone sleeping through the gap
(`sleep`, which moves the wall clock on) and coming back (`resume`); the last session ends with
`quit`. The next launch starts later on the same data folder, so offline earning, cooldowns,
reminders and the first-launch paths all happen as on a phone.
"""
import copy
import datetime
import math

from . import draws
from .experiment import PERSONA

# Script time of a backgrounded app: only long enough to deliver the pause; the gap itself is a
# jump of the wall clock.
PAUSED_SECONDS = 0.5
# A relaunch never comes sooner than this after the previous launch quit.
RELAUNCH_GAP_SECONDS = 60


class Session:
    def __init__(self, **fields):
        self.__dict__.update(fields)

    def to_json(self):
        return dict(self.__dict__)


class Launch:
    def __init__(self, index, now, seed, script, sessions, seconds):
        self.index = index
        self.now = now            # ISO 8601 wall clock at start
        self.seed = seed
        self.script = script      # the script's text
        self.sessions = sessions  # Session records, in order
        self.seconds = seconds    # script time of the whole launch

    def to_json(self):
        return {"index": self.index, "now": self.now, "seed": self.seed, "script": self.script,
                "sessions": [s.to_json() for s in self.sessions], "seconds": self.seconds}


class PlayerPlan:
    def __init__(self, player, variant, device, persona, launches, tables):
        self.player = player
        self.variant = variant
        self.device = device
        self.persona = persona
        self.launches = launches
        self.tables = tables  # the variant's table edits ({} for none)

    @property
    def key(self):
        return f"{self.variant}/{self.player:05d}"

    def popit_options(self):
        """The persona as popit's --bot options (only those that differ from popit's defaults)."""
        options = []
        for name, (option, kind, default) in PERSONA.items():
            value = self.persona.get(name, default)
            if value == default:
                continue
            text = ("yes" if value else "no") if kind == "bool" else repr(float(value))
            options += [option, text]
        return options

    def play_seconds(self):
        return sum(s.seconds for launch in self.launches for s in launch.sessions)

    def to_json(self):
        return {"player": self.player, "variant": self.variant, "device": self.device, "persona": self.persona,
                "launches": [l.to_json() for l in self.launches], "tables": self.tables}


def _amount(node, r, integer=False):
    value = node
    if isinstance(node, list):
        value = node[0] + (node[1] - node[0]) * r.random() if not integer else r.randint(int(node[0]), int(node[1]))
    elif draws.is_draw(node):
        value = draws.draw(node, r)
    return int(round(value)) if integer else float(value)


def merge_remote(device, values):
    """The device profile with the variant's remote values in every fetch that answers with values."""
    if not values:
        return device
    device = copy.deepcopy(device)
    remote = device.setdefault("remoteConfig", {})
    fetches = remote.get("fetches") or [{"values": {}}]
    merged = []
    for fetch in fetches:
        fetch = dict(fetch)
        if not fetch.get("fail") and not fetch.get("silent") and "json" not in fetch:
            fetch["values"] = {**fetch.get("values", {}), **values}
        merged.append(fetch)
    remote["fetches"] = merged
    return device


def _iso(when):
    text = when.isoformat(timespec="microseconds")
    return text


def schedule(play, r):
    """The player's sessions: (day, start wall clock, seconds) in order, the starts never earlier
    than the previous session's end plus its gap."""
    start = datetime.datetime.fromisoformat(play["start"])
    sessions = []
    for day in range(play["days"]):
        count = _amount(play["sessionsPerDay"], r, integer=True)
        at = start + datetime.timedelta(days=day, minutes=_amount(play["startJitterMinutes"], r))
        for k in range(count):
            seconds = round(_amount(play["sessionMinutes"], r) * 60, 3)
            gap = round(_amount(play["gapMinutes"], r) * 60, 3)
            sessions.append({"day": day, "daySession": k, "start": at, "seconds": seconds, "gap": gap})
            at = at + datetime.timedelta(seconds=seconds + gap)
    return sessions


def _group(sessions, relaunch):
    groups = []
    for s in sessions:
        new = not groups or relaunch == "session" or (relaunch == "daily" and s["day"] != groups[-1][-1]["day"])
        if new:
            groups.append([s])
        else:
            groups[-1].append(s)
    return groups


def launches(play, r, player_seed):
    """The chain of launches: their wall clocks, seeds and scripts."""
    out = []
    previous_end = None
    number = 0
    for group in _group(schedule(play, r), play["relaunch"]):
        now = group[0]["start"]
        if previous_end is not None and now < previous_end + datetime.timedelta(seconds=RELAUNCH_GAP_SECONDS):
            now = previous_end + datetime.timedelta(seconds=RELAUNCH_GAP_SECONDS)
        lines, sessions = [], []
        t, slept = 0.0, 0.0
        for k, s in enumerate(group):
            wall = now + datetime.timedelta(seconds=t + slept)
            sessions.append(Session(day=s["day"], daySession=s["daySession"], resumed=k > 0, start=_iso(wall),
                                    seconds=s["seconds"], scriptStart=round(t, 3)))
            t = round(t + s["seconds"], 3)
            if k + 1 < len(group):
                # The gap is wall time: the paused script seconds count towards it.
                target = group[k + 1]["start"]
                behind = (target - (now + datetime.timedelta(seconds=t + slept))).total_seconds() - PAUSED_SECONDS
                sleep = round(max(0.0, behind), 3)
                lines += [f"{t:g} pause", f"{t:g} sleep {sleep:g}", f"{t + PAUSED_SECONDS:g} resume"]
                slept += sleep
                t = round(t + PAUSED_SECONDS, 3)
        lines.append(f"{t:g} quit")
        previous_end = now + datetime.timedelta(seconds=t + slept)
        out.append(Launch(number, _iso(now), draws.derive(player_seed, "launch", number), "\n".join(lines) + "\n",
                          sessions, t))
        number += 1
    return out


def players(experiment):
    """Every player run of the experiment, in a fixed order: by variant, then by player. Under the
    paired assignment every player plays each variant with the same device, persona, days and seeds;
    under split, player i plays variant i mod the number of variants."""
    plans = []
    for i in range(experiment.players):
        seed = draws.derive(experiment.seed, "player", i)
        device = draws.draw(experiment.device, draws.rng(seed, "device"))
        persona = {name: default for name, (_, _, default) in PERSONA.items()}
        # Drawn seconds to the millisecond, so the tables show what the players were given.
        persona.update({name: round(v, 3) if isinstance(v, float) else v
                        for name, v in draws.draw(experiment.persona, draws.rng(seed, "persona")).items()})
        chain = launches(experiment.play, draws.rng(seed, "play"), seed)
        chosen = experiment.variants if experiment.assignment == "paired" else \
            [experiment.variants[i % len(experiment.variants)]]
        for v in chosen:
            plans.append(PlayerPlan(i, v.name, merge_remote(device, v.remote_config), persona, chain, v.tables))
    order = {v.name: k for k, v in enumerate(experiment.variants)}
    plans.sort(key=lambda p: (order[p.variant], p.player))
    return plans


def timeout_for(launch, given=None):
    """Wall seconds a launch may take before it counts as hung: given, else generous for a build with
    the address sanitizer on a busy machine (at least 4 times faster than real time)."""
    if given:
        return given
    return 60 + math.ceil(launch.seconds / 4)
