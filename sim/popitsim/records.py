"""Reading what a player's launches left behind (the event stream and the state snapshot) into
records: one row per session, progress samples over play time, and the player's totals.

Sources, by column:
  lands                  "LandUnlocked" events; lands and coins at a session's end from the bot's
                         "bot" events at pause and quit (the state snapshot when there is none)
  interstitials,         analytics "ad" events by their "ad_type" (sent when an ad is displayed)
  rewarded
  revenue, impressions   analytics "ad_impression" events, their "value"
  interstitialRequests   the pacing's "Show Interstitial" log lines: requests it let through,
                         whether or not an ad was there to show
  videoAsks              the bot's "offer" answers that asked for a video
  minigames*             "minigame" events; portalTrips "portal" entered; pickups "pickup" taken
  stuck*                 the bot's "stuck"/"moving" events: stretches without progress
Play time is the events' "t", the game's real clock, which stands still while the app is paused.
"""
import json

STUCK_SECONDS = 300  # a player counts as stuck after this long without progress
COUNTERS = ("lands", "interstitials", "rewarded", "impressions", "revenue", "interstitialRequests", "videoAsks",
            "minigamesStarted", "minigamesWon", "minigamesLeft", "portalTrips", "pickups", "upgrades")


class StreamError(Exception):
    """The event stream does not read as a run of the planned sessions."""


def _param(event, name):
    value = (event.get("params") or {}).get(name)
    if isinstance(value, dict) and len(value) == 1:
        return next(iter(value.values()))
    return value


def _new_session(plan_session, start_t):
    row = {c: 0 for c in COUNTERS}
    row["revenue"] = 0.0
    row.update(start=start_t, end=start_t, landsEnd=None, coinsEnd=None, stuckSeconds=0.0, stuckStretches=0,
               plan=plan_session)
    return row


def read_launch(events_path, state_path, planned, gated_tiles=frozenset()):
    """The launch's sessions (rows with counters, in the planned order), its progress samples
    [(t, lands, coins)], the first t a land-gated tile was bought (or None), its end state and
    whether any ad data was seen."""
    sessions = [_new_session(planned[0], 0.0)]
    samples = []
    stretches = []   # (since, until) in t
    stuck_since = None
    first_gated = None
    ad_data = False
    last_t = 0.0
    with open(events_path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            try:
                e = json.loads(line)
            except ValueError:
                raise StreamError(f"line {number} of the event stream is no JSON")
            kind, t = e.get("type"), float(e.get("t", last_t))
            last_t = max(last_t, t)
            row = sessions[-1]
            if kind == "script":
                command = e.get("command")
                if command == "pause":
                    row["end"] = t
                elif command == "resume":
                    if len(sessions) >= len(planned):
                        raise StreamError(f"more sessions in the event stream than the {len(planned)} planned")
                    sessions.append(_new_session(planned[len(sessions)], t))
            elif kind == "LandUnlocked":
                row["lands"] += 1
                if first_gated is None and e.get("tile") in gated_tiles:
                    first_gated = t
            elif kind == "analytics":
                name = e.get("event")
                if name == "ad":
                    ad_data = True
                    column = {"interstitial": "interstitials", "rewarded": "rewarded"}.get(_param(e, "ad_type"))
                    if column:
                        row[column] += 1
                elif name == "ad_impression":
                    ad_data = True
                    row["impressions"] += 1
                    value = _param(e, "value")
                    if isinstance(value, (int, float)) and not isinstance(value, bool):
                        row["revenue"] += float(value)
                elif name in ("ad_fill", "ad_fail"):
                    ad_data = True
            elif kind == "adNetwork":
                ad_data = True
            elif kind == "log":
                if e.get("text") == "Show Interstitial":
                    row["interstitialRequests"] += 1
            elif kind == "bot":
                action = e.get("action")
                if action in ("progress", "pause", "quit"):
                    samples.append((t, int(e.get("lands", 0)), int(e.get("coins", 0))))
                    if action in ("pause", "quit"):
                        row["landsEnd"], row["coinsEnd"] = int(e.get("lands", 0)), int(e.get("coins", 0))
                elif action == "offer":
                    if e.get("answer") == "video":
                        row["videoAsks"] += 1
                elif action == "stuck":
                    stuck_since = float(e.get("stuckSince", t))
                elif action == "moving" and stuck_since is not None:
                    stretches.append((stuck_since, t))
                    stuck_since = None
            elif kind == "minigame":
                action = e.get("action")
                key = {"started": "minigamesStarted", "won": "minigamesWon", "left": "minigamesLeft"}.get(action)
                if key:
                    row[key] += 1
            elif kind == "portal":
                if e.get("action") == "entered":
                    row["portalTrips"] += 1
            elif kind == "pickup":
                if e.get("action") == "taken":
                    row["pickups"] += 1
            elif kind == "Upgrade":
                row["upgrades"] += 1
    state = {}
    try:
        with open(state_path, encoding="utf-8") as f:
            state = json.load(f)
    except (OSError, ValueError):
        raise StreamError("the state snapshot is missing or unreadable")
    end_t = float(state.get("t", last_t))
    if len(sessions) != len(planned):
        raise StreamError(f"the event stream shows {len(sessions)} sessions, {len(planned)} were planned")
    # A run stopped from outside (a signal) quits early but properly: not a whole launch.
    planned_seconds = sum(p.seconds for p in planned)
    if end_t < planned_seconds - 1:
        raise StreamError(f"the launch ended after {end_t:g} s of play, {planned_seconds:g} were planned")
    sessions[-1]["end"] = end_t
    if stuck_since is not None:
        stretches.append((stuck_since, end_t))
    totals = state.get("totals") or {}
    sdk = state.get("sdk") or {}
    if "ads" in state:
        ad_data = True
    last = sessions[-1]
    if last["landsEnd"] is None or last["coinsEnd"] is None:
        last["landsEnd"], last["coinsEnd"] = int(totals.get("lands", 0)), int(totals.get("coins", 0))
    for row in sessions:
        for since, until in stretches:
            if until - since < STUCK_SECONDS:
                continue
            overlap = min(until, row["end"]) - max(since, row["start"])
            if overlap > 0:
                row["stuckSeconds"] += overlap
            if since < row["end"] and until > row["start"] and until <= row["end"] + 1e-9:
                row["stuckStretches"] += 1
    end = {"t": end_t, "lands": int(totals.get("lands", 0)), "coins": int(totals.get("coins", 0)),
           "lifetimeRevenue": float(sdk.get("lifetimeRevenue", 0) or 0)}
    return sessions, samples, first_gated, end, ad_data


def gated_tiles(tile_table_text):
    """Ids of the tiles that need a count of owned lands before they can be bought."""
    from . import tables
    _, rows = tables.read(tile_table_text)
    out = set()
    for row in rows:
        try:
            if float(row.get("tile_open_landCount_count") or 0) > 0:
                out.add(int(row["tile_id"]))
        except ValueError:
            continue
    return frozenset(out)


def player_records(plan, launches):
    """Rows for the player's sessions and progress, and the player's own row, from the launches'
    readings in order. Session times become play seconds since the player's first launch."""
    session_rows, progress_rows = [], []
    offset = 0.0
    first_gated = None
    ad_data = False
    lands_before = 0
    number = 0
    end = {"lands": 0, "coins": 0, "lifetimeRevenue": 0.0}
    for launch, (sessions, samples, gated, end, seen) in zip(plan.launches, launches):
        ad_data = ad_data or seen
        if gated is not None and first_gated is None:
            first_gated = offset + gated
        for t, lands, coins in samples:
            progress_rows.append({"variant": plan.variant, "player": plan.player, "launch": launch.index,
                                  "playSeconds": round(offset + t, 3), "lands": lands, "coins": coins})
        for row in sessions:
            p = row["plan"]
            out = {"variant": plan.variant, "player": plan.player, "session": number, "day": p.day,
                   "daySession": p.daySession, "launch": launch.index, "resumed": p.resumed, "start": p.start,
                   "playSeconds": round(row["end"] - row["start"], 3),
                   "playStart": round(offset + row["start"], 3),
                   "landsStart": lands_before, "landsEnd": row["landsEnd"] if row["landsEnd"] is not None else lands_before,
                   "coinsEnd": row["coinsEnd"] if row["coinsEnd"] is not None else 0}
            for c in COUNTERS:
                out[c] = round(row[c], 6) if c == "revenue" else row[c]
            out["stuckSeconds"] = round(row["stuckSeconds"], 3)
            out["stuckStretches"] = row["stuckStretches"]
            lands_before = out["landsEnd"]
            session_rows.append(out)
            number += 1
        offset += end["t"]
    play_seconds = round(offset, 3)
    days = max(1, len({p.day for l in plan.launches for p in l.sessions}))
    revenue = round(sum(r["revenue"] for r in session_rows), 6)
    player = {"variant": plan.variant, "player": plan.player,
              "locale": plan.device.get("locale", "en-US") if isinstance(plan.device, dict) else "",
              "tablet": bool(plan.device.get("tablet", False)) if isinstance(plan.device, dict) else False,
              "hmsOnly": bool(plan.device.get("hmsOnly", False)) if isinstance(plan.device, dict) else False,
              "videos": plan.persona.get("videos"), "adClose": plan.persona.get("adClose"),
              "patience": plan.persona.get("patience"),
              "days": days, "launches": len(plan.launches), "sessions": len(session_rows), "playSeconds": play_seconds,
              "lands": end["lands"], "coins": end["coins"], "revenue": revenue,
              "revenuePerDay": round(revenue / days, 6), "lifetimeRevenue": round(end["lifetimeRevenue"], 6),
              "firstGatedTileSeconds": round(first_gated, 3) if first_gated is not None else None}
    for c in COUNTERS:
        if c not in ("revenue", "lands"):
            player[c] = sum(r[c] for r in session_rows)
    player["stuckStretches"] = sum(r["stuckStretches"] for r in session_rows)
    player["stuckSeconds"] = round(sum(r["stuckSeconds"] for r in session_rows), 3)
    player["stuck"] = player["stuckStretches"] > 0
    player["adData"] = ad_data
    return session_rows, progress_rows, player
