#!/usr/bin/env python3
"""Shapes the tanks' production and prices and the levels' rewards from six numbers, shows the
pacing goals on the fast model, and with --write puts the numbers into the table sources.

    tools/pacing/tune.py PRODUCE1 GROWTH PRICE1 PRICE_GROWTH REWARD REWARD_POWER [--write]

Tank n makes PRODUCE1 x GROWTH^(n-1) a beat and costs PRICE1 x PRICE_GROWTH^(n-1); a level pays
REWARD x (its enemy formation's shop price)^REWARD_POWER; all rounded to two significant
digits. The committed tables are `6 1.5 300 2.4 16 0.7`. After --write, rebuild the spreadsheets
and assets (Assets/LocalizeInfo/Balance.md)."""

import argparse
import copy
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from check import goals  # noqa: E402
from rules import load_tables  # noqa: E402

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Assets",
                      "LocalizeInfo", "Source")


def two_digits(x):
    if x < 100:
        return int(round(x))
    unit = 10 ** (math.floor(math.log10(x)) - 1)
    return int(round(x / unit) * unit)


def shape(tables, produce1, growth, price1, price_growth, reward, power):
    t = copy.deepcopy(tables)
    for n, row in t.tanks.items():
        row["Produce"] = two_digits(produce1 * growth ** (n - 1))
        row["Price"] = two_digits(price1 * price_growth ** (n - 1))
    for i, row in enumerate(t.levels):
        cost = sum(t.tanks[n]["Price"] for n in t.enemy(i) if n)
        row["Reward"] = two_digits(reward * cost ** power)
    return t


def write_sources(t):
    """Puts the shaped numbers into the sources, keeping their layout and texts."""
    def edit(name, values):
        path = os.path.join(SOURCE, name + ".json")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        rows = re.split(r'(?=\n    \{\n      "ID": )', text)
        for k in range(1, len(rows)):
            row_id = int(re.search(r'"ID": (\d+)', rows[k]).group(1))
            for field, value in values(row_id).items():
                rows[k] = re.sub(r'"%s": -?\d+' % field, '"%s": %d' % (field, value), rows[k], 1)
        with open(path, "w", encoding="utf-8") as f:
            f.write("".join(rows))

    edit("TankTable", lambda i: {f: t.tanks[i][f] for f in ("Produce", "Price")})
    edit("LevelTable", lambda i: {"Reward": t.levels[i - 1]["Reward"]})


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("produce1", "growth", "price1", "price_growth", "reward", "power"):
        ap.add_argument(name, type=float)
    ap.add_argument("--write", action="store_true")
    a = ap.parse_args()
    t = shape(load_tables(), a.produce1, a.growth, a.price1, a.price_growth, a.reward, a.power)
    print("produce", [t.tanks[n]["Produce"] for n in sorted(t.tanks)])
    print("price  ", [t.tanks[n]["Price"] for n in sorted(t.tanks)])
    print("reward ", [row["Reward"] for row in t.levels])
    for label, ok, figure in goals(t):
        print("%s  %s: %s" % ("ok    " if ok else "MISSED", label, figure))
    if a.write:
        write_sources(t)


if __name__ == "__main__":
    main()
