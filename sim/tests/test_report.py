import math

import pandas as pd
import pytest

from popitsim import report


def players(variant, lands, gated=None):
    rows = []
    for i, value in enumerate(lands):
        rows.append({"variant": variant, "player": i, "lands": value, "coins": 0, "sessions": 2, "interstitials": 0,
                     "rewarded": 0, "interstitialRequests": 4, "revenuePerDay": 0.0, "playSeconds": 600,
                     "firstGatedTileSeconds": None if gated is None else gated[i], "minigamesWon": 1,
                     "minigamesStarted": 1, "videoAsks": 0, "stuck": False, "adData": False})
    return rows


def lands_row(comparison, metric="lands"):
    return comparison[comparison["metric"] == metric].iloc[0]


@pytest.mark.parametrize("paired,base,other,exceeds", [
    (True, [1, 2, 3, 4], [2, 3, 4, 5], True),            # every player one more: no noise at all
    (True, [1, 2, 3, 4], [2, 1, 4, 3], False),           # up and down alike
    (True, [10, 20, 30, 40], [11, 20.8, 31.1, 41], True),  # small but steady
    (False, [10, 20, 30, 40], [11, 20.8, 31.1, 41], False),  # the same, as two groups: the spread hides it
    (False, [1, 1.1, 0.9, 1], [3, 3.1, 2.9, 3], True),
    (True, [5], [9], False),                              # one player says nothing about noise
])
def test_a_difference_counts_only_beyond_its_noise(paired, base, other, exceeds):
    df = pd.DataFrame(players("a", base) + players("b", other))
    row = lands_row(report.compare(df, ["a", "b"], paired))
    assert row["difference"] == pytest.approx(sum(other) / len(other) - sum(base) / len(base))
    assert bool(row["exceeds"]) == exceeds, row.to_dict()


def test_players_who_never_reached_a_gated_tile_are_left_out_of_its_time():
    df = pd.DataFrame(players("a", [1, 1, 1], gated=[60, None, 120]) + players("b", [1, 1, 1], gated=[120, 90, None]))
    comparison = report.compare(df, ["a", "b"], True)
    minutes = lands_row(comparison, "firstGatedTileMinutes")
    assert minutes["players"] == 1 and minutes["difference"] == pytest.approx(1.0)
    reached = lands_row(comparison, "reachedGatedTile")
    assert reached["baseline"] == pytest.approx(2 / 3) and reached["value"] == pytest.approx(2 / 3)


def test_bands_follow_the_players_who_are_still_playing():
    progress = pd.DataFrame([
        {"variant": "a", "player": 0, "launch": 0, "playSeconds": s, "lands": s // 60, "coins": 0}
        for s in (60, 120, 180, 240)] + [
        {"variant": "a", "player": 1, "launch": 0, "playSeconds": s, "lands": 10 + s // 60, "coins": 0}
        for s in (60, 120)] + [
        {"variant": "a", "player": 2, "launch": 0, "playSeconds": s, "lands": 20 + s // 60, "coins": 0}
        for s in (60, 120, 180)])
    totals = pd.DataFrame([{"variant": "a", "player": p, "playSeconds": s} for p, s in ((0, 240), (1, 120), (2, 180))])
    xs, lo, mid, hi = report.bands(progress, totals, "lands")["a"]
    assert xs == [1, 2, 3], "the grid ends at the median play time"
    assert mid == [11, 12, 13]  # at 3 minutes only players 0 and 2: 3 and 23
    assert lo[0] < mid[0] < hi[0] and not any(math.isnan(v) for v in lo + hi)
