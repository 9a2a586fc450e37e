"""The output folder: tables (CSV), the comparison of the variants, PNG plots and report.html."""
import html
import math
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402

PLAYER_COLUMNS = ["variant", "player", "locale", "tablet", "hmsOnly", "videos", "adClose", "patience", "days",
                  "launches", "sessions", "playSeconds", "lands", "coins", "interstitials", "rewarded",
                  "interstitialRequests", "impressions", "revenue", "revenuePerDay", "lifetimeRevenue",
                  "firstGatedTileSeconds", "minigamesStarted", "minigamesWon", "minigamesLeft", "portalTrips",
                  "pickups", "upgrades", "videoAsks", "stuckStretches", "stuckSeconds", "stuck", "adData"]
SESSION_COLUMNS = ["variant", "player", "session", "day", "daySession", "launch", "resumed", "start", "playStart",
                   "playSeconds", "landsStart", "landsEnd", "coinsEnd", "lands", "interstitials", "rewarded",
                   "interstitialRequests", "impressions", "revenue", "minigamesStarted", "minigamesWon",
                   "minigamesLeft", "portalTrips", "pickups", "upgrades", "videoAsks", "stuckStretches",
                   "stuckSeconds"]
PROGRESS_COLUMNS = ["variant", "player", "launch", "playSeconds", "lands", "coins"]
FAILURE_COLUMNS = ["variant", "player", "attempt", "final", "launch", "error", "keptIn"]
TIMING_COLUMNS = ["variant", "player", "attempt", "simSeconds", "wallSeconds", "popitSeconds"]

# What the comparison looks at: (column of the per-player metrics, what it is).
METRICS = [
    ("lands", "lands at the end"),
    ("coins", "coins at the end"),
    ("interstitialsPerSession", "interstitials per session"),
    ("rewardedPerSession", "rewarded videos per session"),
    ("interstitialRequestsPerSession", "interstitial requests the pacing let through, per session"),
    ("revenuePerDay", "revenue per player-day (USD)"),
    ("firstGatedTileMinutes", "play minutes to the first land-gated tile"),
    ("reachedGatedTile", "share of players who reached a land-gated tile"),
    ("minigamesWon", "minigames won"),
    ("minigamesStarted", "minigames played"),
    ("videoAsks", "videos the bot asked for"),
    ("stuck", "share of players stuck (5 minutes without progress)"),
]
NOISE = 2.0  # standard errors: a difference beyond this many is more than the players' noise


def frame(rows, columns):
    df = pd.DataFrame(rows, columns=columns)
    keys = [c for c in ("variant", "player", "session", "attempt", "playSeconds") if c in columns]
    return df.sort_values(keys, kind="mergesort").reset_index(drop=True) if len(df) else df


def metrics(players):
    """One row a player with the compared measures."""
    df = players.copy()
    sessions = df["sessions"].where(df["sessions"] > 0)
    df["interstitialsPerSession"] = df["interstitials"] / sessions
    df["rewardedPerSession"] = df["rewarded"] / sessions
    df["interstitialRequestsPerSession"] = df["interstitialRequests"] / sessions
    df["firstGatedTileMinutes"] = pd.to_numeric(df["firstGatedTileSeconds"], errors="coerce") / 60
    df["reachedGatedTile"] = df["firstGatedTileMinutes"].notna().astype(float)
    df["stuck"] = df["stuck"].astype(float)
    return df


def compare(players, variants, paired):
    """For each variant after the first and each measure: the baseline's mean, the variant's, their
    difference and its noise (NOISE standard errors of the difference: of the per-player differences
    when every player played both, else of two independent means)."""
    rows = []
    if players.empty:
        return pd.DataFrame(rows, columns=["variant", "metric", "about", "players", "baseline", "value", "difference",
                                           "noise", "relative", "exceeds"])
    m = metrics(players)
    base_name = variants[0]
    base = m[m["variant"] == base_name].set_index("player")
    for name in variants[1:]:
        other = m[m["variant"] == name].set_index("player")
        for metric, about in METRICS:
            a, b = base[metric].astype(float), other[metric].astype(float)
            if paired:
                both = pd.concat([a, b], axis=1, keys=["a", "b"], join="inner").dropna()
                a, b = both["a"], both["b"]
                d = b - a
                n = len(d)
                se = d.std(ddof=1) / math.sqrt(n) if n > 1 else math.nan
            else:
                a, b = a.dropna(), b.dropna()
                n = min(len(a), len(b))
                se = math.sqrt(a.var(ddof=1) / len(a) + b.var(ddof=1) / len(b)) if len(a) > 1 and len(b) > 1 else math.nan
            mean_a = a.mean() if len(a) else math.nan
            mean_b = b.mean() if len(b) else math.nan
            diff = mean_b - mean_a
            noise = NOISE * se
            exceeds = bool(n > 1 and not math.isnan(diff) and abs(diff) > 1e-12 and
                           (noise == 0 or (not math.isnan(noise) and abs(diff) > noise)))
            relative = diff / mean_a if mean_a and not math.isnan(mean_a) else math.nan
            rows.append({"variant": name, "metric": metric, "about": about, "players": n, "baseline": _round(mean_a),
                         "value": _round(mean_b), "difference": _round(diff), "noise": _round(noise),
                         "relative": _round(relative), "exceeds": exceeds})
    return pd.DataFrame(rows)


def _round(x):
    return None if x is None or (isinstance(x, float) and math.isnan(x)) else round(float(x), 6)


def summary(players, variants):
    """The means of the compared measures, a row a measure and a column a variant."""
    if players.empty:
        return pd.DataFrame()
    m = metrics(players)
    names = [metric for metric, _ in METRICS]
    out = m.groupby("variant")[names].mean().reindex(variants).T
    out.insert(0, "measure", [about for _, about in METRICS])
    return out.reset_index(drop=True)


SEGMENTS = ("hmsOnly", "tablet")
SEGMENT_MEASURES = ("lands", "interstitialRequestsPerSession", "interstitialsPerSession", "rewardedPerSession",
                    "revenuePerDay", "minigamesWon")


def segments(players, variants):
    """The main measures by kind of device (HMS-only or not, tablet or phone) and variant: a
    variant can act differently on some devices, which the means over everyone hide."""
    if players.empty:
        return pd.DataFrame()
    m = metrics(players)
    m["variant"] = pd.Categorical(m["variant"], variants, ordered=True)
    grouped = m.groupby(["variant", *SEGMENTS], observed=True)
    out = grouped[list(SEGMENT_MEASURES)].mean()
    out.insert(0, "players", grouped.size())
    return out.reset_index().rename(columns={
        "interstitialRequestsPerSession": "requests a session", "interstitialsPerSession": "interstitials a session",
        "rewardedPerSession": "rewarded a session", "revenuePerDay": "revenue a day", "minigamesWon": "minigames won"})


def bands(progress, players, column, step=60):
    """Per variant: play seconds on a grid, and the 10 %, 50 % and 90 % of the players' value there.
    A player counts at a time it has played to; the grid ends where fewer than half still have."""
    out = {}
    if progress.empty:
        return out
    for variant, group in progress.groupby("variant", sort=False):
        if variant not in players["variant"].values:
            continue
        totals = players[players["variant"] == variant].set_index("player")["playSeconds"]
        if totals.empty:
            continue
        end = float(totals.median())
        grid = [step * k for k in range(1, int(end // step) + 1)]
        if not grid:
            continue
        values = {g: [] for g in grid}
        for p, samples in group.groupby("player"):
            samples = samples.sort_values("playSeconds")
            times, ys = samples["playSeconds"].tolist(), samples[column].tolist()
            total = totals.get(p, 0)
            k = -1
            for g in grid:
                if g > total + 1:
                    break
                while k + 1 < len(times) and times[k + 1] <= g + 1:
                    k += 1
                if k >= 0:
                    values[g].append(ys[k])
        xs, lo, mid, hi = [], [], [], []
        for g in grid:
            v = pd.Series(values[g], dtype=float)
            if len(v) == 0:
                continue
            xs.append(g / 60)
            lo.append(v.quantile(0.1))
            mid.append(v.quantile(0.5))
            hi.append(v.quantile(0.9))
        out[variant] = (xs, lo, mid, hi)
    return out


def _colours(variants):
    cycle = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    return {v: cycle[i % len(cycle)] for i, v in enumerate(variants)}


def plots(folder, players, sessions, progress, variants):
    """The report's pictures as PNG files in folder; their names and titles."""
    os.makedirs(folder, exist_ok=True)
    colours = _colours(variants)
    made = []

    def save(fig, name, title):
        fig.tight_layout()
        fig.savefig(os.path.join(folder, name), dpi=100)
        plt.close(fig)
        made.append((name, title))

    ad_data = bool(players["adData"].any()) if not players.empty else False

    def no_ads(ax, x=0.5, y=0.5):
        if not ad_data:
            ax.text(x, y, "no ad data in the event streams", transform=ax.transAxes, ha="center", va="center",
                    color="#888", fontsize=11)

    for column, label in (("lands", "lands"), ("coins", "coins")):
        fig, ax = plt.subplots(figsize=(8, 4.5))
        found = bands(progress, players, column)
        for k, variant in enumerate(v for v in variants if v in found):
            xs, lo, mid, hi = found[variant]
            ax.fill_between(xs, lo, hi, color=colours[variant], alpha=0.2, linewidth=0)
            # Dashed after the first, so a variant that plays the same stays visible over the baseline.
            ax.plot(xs, mid, color=colours[variant], linestyle="-" if k == 0 else (0, (5, 3)),
                    label=f"{variant} (median, 10–90 %)")
        ax.set_xlabel("play time (minutes)")
        ax.set_ylabel(label)
        ax.set_title(f"{label.capitalize()} over play time")
        ax.grid(alpha=0.3)
        if ax.has_data():
            ax.legend(loc="upper left")
        save(fig, f"{column}.png", f"{label.capitalize()} over play time")

    m = metrics(players) if not players.empty else players
    fig, ax = plt.subplots(figsize=(8, 4.5))
    kinds = [("interstitialsPerSession", "interstitials"), ("rewardedPerSession", "rewarded videos"),
             ("interstitialRequestsPerSession", "interstitial requests\nlet through by the pacing")]
    width = 0.8 / max(1, len(variants))
    for i, variant in enumerate(variants):
        rows = m[m["variant"] == variant] if not m.empty else m
        means = [rows[k].mean() if len(rows) else 0 for k, _ in kinds]
        errors = [NOISE * rows[k].std(ddof=1) / math.sqrt(len(rows)) if len(rows) > 1 else 0 for k, _ in kinds]
        xs = [k + (i - (len(variants) - 1) / 2) * width for k in range(len(kinds))]
        ax.bar(xs, [0 if math.isnan(v) else v for v in means], width,
               yerr=[0 if math.isnan(v) else v for v in errors], color=colours[variant], label=variant, capsize=3)
    ax.set_xticks(range(len(kinds)), [label for _, label in kinds])
    no_ads(ax, 0.36, 0.12)
    ax.set_ylabel("per session (mean ± 2 SE)")
    ax.set_title("Ads per session")
    ax.grid(axis="y", alpha=0.3)
    ax.legend()
    save(fig, "ads_per_session.png", "Ads per session")

    for column, title, ylabel, name in (
            ("revenuePerDay", "Estimated revenue per player-day", "USD per day", "revenue_per_day.png"),
            ("minigamesWon", "Minigames won per player", "minigames won", "minigames.png")):
        fig, ax = plt.subplots(figsize=(8, 4.5))
        data = [m[m["variant"] == v][column].astype(float).tolist() if not m.empty else [] for v in variants]
        if any(data):
            box = ax.boxplot([d if d else [math.nan] for d in data], patch_artist=True, whis=(10, 90))
            for patch, v in zip(box["boxes"], variants):
                patch.set_facecolor(colours[v])
                patch.set_alpha(0.5)
        ax.set_xticks(range(1, len(variants) + 1), variants)
        if column == "revenuePerDay":
            no_ads(ax)
        ax.set_ylabel(ylabel)
        ax.set_title(title + " (box: quartiles, whiskers: 10–90 %)")
        ax.grid(axis="y", alpha=0.3)
        save(fig, name, title)

    fig, ax = plt.subplots(figsize=(8, 4.5))
    right = 0
    for k, v in enumerate(variants):
        rows = m[m["variant"] == v] if not m.empty else m
        if not len(rows):
            continue
        reached = sorted(rows["firstGatedTileMinutes"].dropna().tolist())
        xs = [0] + [x for x in reached for _ in (0, 1)]
        ys = [0] + [y for i in range(len(reached)) for y in (i / len(rows), (i + 1) / len(rows))]
        # Everyone there: the rest of the play time says nothing more.
        end = xs[-1] * 1.25 + 1 if len(reached) == len(rows) else max(rows["playSeconds"].max() / 60, xs[-1])
        right = max(right, end)
        ax.plot(xs + [end], ys + [ys[-1]], color=colours[v], linestyle="-" if k == 0 else (0, (5, 3)), label=v)
    if right:
        ax.set_xlim(0, right)
    ax.set_xlabel("play time (minutes)")
    ax.set_ylabel("share of players")
    ax.set_ylim(0, 1.05)
    ax.set_title("Time to the first land-gated tile")
    ax.grid(alpha=0.3)
    if ax.has_data():
        ax.legend(loc="lower right")
    save(fig, "first_gated_tile.png", "Time to the first land-gated tile")

    fig, ax = plt.subplots(figsize=(8, 4.5))
    shares = [m[m["variant"] == v]["stuck"].mean() * 100 if not m.empty and len(m[m["variant"] == v]) else 0
              for v in variants]
    ax.bar(variants, [0 if math.isnan(s) else s for s in shares], color=[colours[v] for v in variants])
    ax.set_ylabel("% of players")
    ax.set_title("Players stuck: 5 minutes of play without progress")
    ax.grid(axis="y", alpha=0.3)
    save(fig, "stuck.png", "Players stuck")
    return made


def _number(v):
    if abs(v) >= 1000:
        return f"{v:,.0f}"
    return f"{v:.4g}"


def _table(df, highlight=None):
    if df is None or df.empty:
        return "<p><em>none</em></p>"
    cells = ["<table><thead><tr>" + "".join(f"<th>{html.escape(str(c))}</th>" for c in df.columns) + "</tr></thead><tbody>"]
    for _, row in df.iterrows():
        cls = ' class="hit"' if highlight and row.get(highlight) else ""
        out = []
        for c in df.columns:
            v = row[c]
            if isinstance(v, float):
                text = "" if math.isnan(v) else _number(v)
            else:
                text = "" if v is None else str(v)
            # Words read from the left, numbers line up on the right.
            left = isinstance(v, str) and not text.replace(".", "", 1).isdigit()
            out.append(f"<td{' class=t' if left else ''}>{html.escape(text)}</td>")
        cells.append(f"<tr{cls}>" + "".join(out) + "</tr>")
    cells.append("</tbody></table>")
    return "\n".join(cells)


STYLE = """body{font-family:DejaVu Sans,sans-serif;margin:2em auto;max-width:1100px;color:#222}
table{border-collapse:collapse;margin:0.5em 0 1.5em;font-size:90%}th,td{border:1px solid #ccc;padding:3px 8px;text-align:right}
th{background:#f0f0f0;text-align:left}td.t{text-align:left}td.t:first-child{white-space:nowrap}tr.hit td{background:#fff3c4}
.note{background:#eef4ff;border-left:4px solid #5b8def;padding:0.5em 1em}.warn{background:#fff0f0;border-left:4px solid #d33;padding:0.5em 1em}
img{max-width:100%;border:1px solid #ddd;margin:0.5em 0}"""


def write(out, experiment, source, players, sessions, progress, failures, timing, missing, wall_seconds, workers,
          interrupted, planned):
    """Every table, the plots and report.html in the folder `out`."""
    variants = [v.name for v in experiment.variants]
    players = frame(players, PLAYER_COLUMNS)
    sessions = frame(sessions, SESSION_COLUMNS)
    progress = frame(progress, PROGRESS_COLUMNS)
    failures = frame(failures, FAILURE_COLUMNS)
    timing = frame(timing, TIMING_COLUMNS)
    comparison = compare(players, variants, experiment.assignment == "paired")
    for name, df in (("players", players), ("sessions", sessions), ("progress", progress), ("failures", failures),
                     ("timing", timing), ("comparison", comparison)):
        df.to_csv(os.path.join(out, f"{name}.csv"), index=False)
    pictures = plots(os.path.join(out, "plots"), players, sessions, progress, variants)

    done = len(players)
    final_failures = failures[failures["final"]] if not failures.empty else failures
    ad_data = bool(players["adData"].any()) if not players.empty else False
    sim_hours = players["playSeconds"].sum() / 3600 if not players.empty else 0
    parts = [f"<!DOCTYPE html><html><head><meta charset='utf-8'><title>{html.escape(experiment.name)}: popit population</title>"
             f"<style>{STYLE}</style></head><body>",
             f"<h1>{html.escape(experiment.name)}</h1>",
             "<ul>"
             f"<li>experiment: <code>{html.escape(source)}</code>, seed {experiment.seed}</li>"
             f"<li>{experiment.players} players, {experiment.assignment} over {len(variants)} variants "
             f"({html.escape(', '.join(variants))}; the first is the baseline): {planned} player runs</li>"
             f"<li>{experiment.play['days']} days, sessions a day {html.escape(str(experiment.play['sessionsPerDay']))}, "
             f"session minutes {html.escape(str(experiment.play['sessionMinutes']))}, "
             f"relaunch {html.escape(experiment.play['relaunch'])}</li>"
             f"<li>{done} player runs finished, {len(final_failures)} failed, {len(missing)} missing; "
             f"{sim_hours:.1f} player-hours simulated in {wall_seconds:.0f} s on {workers} workers</li></ul>"]
    if interrupted or missing:
        parts.append(f"<p class='warn'>The run was interrupted: {len(missing)} of {planned} player runs are missing "
                     f"from every table and figure: {html.escape(_players_text(missing))}.</p>")
    if len(final_failures):
        parts.append(f"<p class='warn'>{len(final_failures)} player runs failed twice and are left out of the "
                     "figures; see the failures below and <code>failures.csv</code>.</p>")
    if not ad_data and done:
        parts.append("<p class='note'>No ad data was found in the players' event streams (no <code>ad</code>, "
                     "<code>ad_impression</code>, <code>ad_fill</code> or <code>ad_fail</code> analytics, no "
                     "<code>adNetwork</code> events, no <code>ads</code> state section): interstitials, rewarded "
                     "videos and revenue read as zero. The interstitial requests that the pacing let through "
                     "are counted all the same.</p>")
    parts.append("<h2>Variants compared</h2><p>Differences from the baseline; a highlighted row differs by more "
                 f"than {NOISE:g} standard errors of the difference ({'per-player differences: every player played each variant' if experiment.assignment == 'paired' else 'two independent groups of players'}).</p>")
    shown = comparison[["variant", "about", "players", "baseline", "value", "difference", "noise", "relative", "exceeds"]] \
        if not comparison.empty else comparison
    parts.append(_table(shown, highlight="exceeds"))
    parts.append("<h2>Means per variant</h2>")
    parts.append(_table(summary(players, variants)))
    parts.append("<h2>By kind of device</h2>")
    parts.append(_table(segments(players, variants)))
    for name, title in pictures:
        parts.append(f"<h2>{html.escape(title)}</h2><img src='plots/{name}' alt='{html.escape(title)}'>")
    parts.append("<h2>Failures</h2>")
    parts.append(_table(failures[["variant", "player", "attempt", "final", "launch", "error"]] if not failures.empty else None))
    parts.append("<h2>Tables</h2><ul>" + "".join(
        f"<li><a href='{n}.csv'>{n}.csv</a>: {html.escape(d)}</li>" for n, d in (
            ("players", "one row a player run: device, persona, totals"),
            ("sessions", "one row a session"),
            ("progress", "lands and coins every minute of play, and at each pause and quit"),
            ("comparison", "the table above"),
            ("failures", "every failed attempt, with the error; a retried player has a row per attempt"),
            ("timing", "wall seconds of each attempt (not part of the results: they vary between runs)"))) + "</ul>")
    parts.append("</body></html>")
    with open(os.path.join(out, "report.html"), "w", encoding="utf-8") as f:
        f.write("\n".join(parts))
    return {"players": players, "sessions": sessions, "comparison": comparison}


def _players_text(keys, most=20):
    text = ", ".join(keys[:most])
    return text + (f" and {len(keys) - most} more" if len(keys) > most else "")
