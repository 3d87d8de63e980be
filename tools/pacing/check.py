#!/usr/bin/env python3
"""Checks the committed tables against the campaign's pacing goals on the fast rules model and
prints every goal with its figure; exits 1 when one is missed.

    tools/pacing/check.py [--assets DIR] [--edit Table.Field*FACTOR ...]

`--edit` scales a column of a table before the check (TankTable.Price*0.5 halves every price):
the way to see what a table change does to the pacing before writing it."""

import argparse
import itertools
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from players import ACTIVE, DAILY, IDLE  # noqa: E402
from report import Result, fmt  # noqa: E402
from rules import ASSETS, DAY, fight, load_tables  # noqa: E402

HOUR = 3600
ADVERT_SHARE = 0.2
COMING_BACK = 0.25


def edit(tables, change):
    """Applies "Table.Field*factor" to every row of that table."""
    name, rest = change.split(".", 1)
    field, factor = rest.split("*")
    rows = {"TankTable": list(tables.tanks.values()), "LevelTable": tables.levels,
            "InvestTable": list(tables.plans.values())}[name]
    for row in rows:
        row[field] = int(row[field] * float(factor))


def gift_tanks_win(tables):
    """The guide's two first tanks beat level 1 wherever they stand, merged or not."""
    enemy = tables.enemy(0)
    for a, b in itertools.combinations(range(9), 2):
        mine = [0] * 9
        mine[a] = mine[b] = 1
        if fight(tables, mine, enemy)[0] != 1:
            return False, "two tanks of level 1 in slots %d and %d" % (a + 1, b + 1)
    for a in range(9):
        mine = [0] * 9
        mine[a] = 2
        if fight(tables, mine, enemy)[0] != 1:
            return False, "a tank of level 2 in slot %d" % (a + 1)
    return True, "two tanks of level 1 in any two slots, or one of level 2 in any slot"


def investing_beats_holding(tables):
    """Every plan with a fixed rate pays more than it locks."""
    worst = min((p["Rate"], p["ID"]) for p in tables.plans.values() if p["ID"] != 5)
    return worst[0] > 0, "lowest fixed rate %d%% (plan %d)" % worst


def goals(tables):
    """(goal, met, figure) for every pacing goal."""
    active, idle, daily = (Result(tables, m) for m in (ACTIVE, IDLE, DAILY))
    out = []

    def between(label, value, lo, hi, unit):
        ok = value is not None and lo <= value <= hi
        out.append((label, ok, fmt(value)))

    won, how = gift_tanks_win(tables)
    out.append(("the guide's gift tanks beat level 1", won, how))
    first = active.at(1)
    out.append(("first battle won within 5 minutes", first is not None and first <= 300,
                fmt(first)))
    between("active: level 30 in 8-12 hours", active.at(30), 8 * HOUR, 12 * HOUR, HOUR)
    between("idle-open: level 30 in 1-3 days", idle.at(30), DAY, 3 * DAY, DAY)
    hold, level = idle.longest_hold()
    out.append(("idle-open: no level holds more than half a day",
                hold is not None and hold <= DAY / 2, "%s (level %s)" % (fmt(hold), level)))
    between("daily: level 30 in 4-8 weeks", daily.at(30), 28 * DAY, 56 * DAY, DAY)
    ten = daily.at(10)
    out.append(("daily: level 10 within the first week", ten is not None and ten <= 7 * DAY,
                fmt(ten)))
    back = daily.coming_back_stages()
    out.append(("daily: offline gold and interest at least a quarter of a session's earnings "
                "at every stage", bool(back) and min(back) >= COMING_BACK,
                " ".join("%.0f%%" % (100 * b) for b in back)))
    ok, how = investing_beats_holding(tables)
    out.append(("investing beats holding", ok, how))
    for r in (active, idle, daily):
        share = r.advert_share()
        out.append(("%s: adverts under a fifth of the income at every stage" % r.model.name,
                    share < ADVERT_SHARE, "at most %.0f%%" % (100 * share)))
    stars = active.g.stars()
    left = []
    if stars < 90:
        left.append("%d of 90 stars" % stars)
    if active.g.wins < 300:
        left.append("%d of 300 wins" % active.g.wins)
    out.append(("something to reach for after level 30", len(left) >= 1,
                "active at level 30: " + ", ".join(left)))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=ASSETS)
    ap.add_argument("--edit", action="append", default=[])
    args = ap.parse_args()
    tables = load_tables(args.assets)
    for change in args.edit:
        edit(tables, change)
    missed = 0
    for label, ok, figure in goals(tables):
        print("%s  %s: %s" % ("ok    " if ok else "MISSED", label, figure))
        missed += not ok
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
