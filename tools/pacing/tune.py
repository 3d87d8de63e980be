"""Tries table variants on the fast model: python3 tune.py prod price reward [rate1]."""
import copy, sys, itertools
from rules import load_tables, Tables
from report import Result, fmt
from players import MODELS

def sig2(x):
    from math import floor, log10
    if x < 100: return int(round(x))
    e = 10 ** (floor(log10(x)) - 1)
    return int(round(x / e) * e)

def variant(base, p1, g, c1, h, reward, rate=None, rexp=1.0, level1=(0, 1, 0, 0, 0, 0, 0, 0, 0)):
    t = copy.deepcopy(base)
    for n, r in t.tanks.items():
        r["Produce"] = sig2(p1 * g ** (n - 1))
        r["Price"] = sig2(c1 * h ** (n - 1))
    if level1:
        for i, n in enumerate(level1):
            t.levels[0]["Tank%d" % (i + 1)] = n
    for i, r in enumerate(t.levels):
        r["Reward"] = sig2(reward * sum(t.tanks[n]["Price"] for n in t.enemy(i) if n) ** rexp)
    if rate is not None:
        t.plans[1]["Rate"] = rate
    if level1:
        for i, n in enumerate(level1):
            t.levels[0]["Tank%d" % (i + 1)] = n
    return t

def metrics(t):
    out = []
    for m in MODELS:
        r = Result(t, m)
        hold = r.longest_hold()[0]
        s = "%s T30 %s L10 %s hold %s ad %.0f%%" % (m.name, fmt(r.at(30)), fmt(r.at(10)), fmt(hold), 100 * r.advert_share())
        if m.session:
            cb = r.coming_back()
            worst = min(r.coming_back_stages()) if cb else 0
            s += " back %.0f%%" % (100 * worst)
        out.append(s)
    return " | ".join(out)

if __name__ == "__main__":
    base = load_tables()
    args = [float(a) for a in sys.argv[1:]]
    print(metrics(variant(base, *args)))
