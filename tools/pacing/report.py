"""The pacing report of the player models on the fast rules (see pacing.py for the real game)."""
from rules import ModelGame, load_tables, DAY
from players import MODELS, Player

EARNED = ("board", "battle", "advert", "purse")
SOURCES = ("board", "battle", "invest", "offline", "advert", "purse")


def fmt(s):
    if s is None:
        return "-"
    if s < 600:
        return "%.1f min" % (s / 60)
    if s < 3600:
        return "%.0f min" % (s / 60)
    if s < 2 * DAY:
        return "%.1f h" % (s / 3600)
    return "%.1f d" % (s / DAY)


def diff(a, b):
    return {k: b.get(k, 0) - a.get(k, 0) for k in set(a) | set(b)}


class Result:
    """One model's campaign, on the fast rules or on a game given (the real one)."""

    def __init__(self, tables, model, seed=1, game=None, until_level=None):
        self.model = model
        self.g = game or ModelGame(tables, seed)
        self.p = Player(self.g, model, tables.levels)
        self.done = self.p.play(until_level=until_level)
        self.won_at = {}
        for t, level in self.p.log:
            self.won_at.setdefault(level, t)
        self.levels = len(tables.levels)

    def at(self, level):
        return self.won_at.get(level)

    def longest_hold(self):
        """The longest a level held the player: time from winning one level to the next."""
        times = [0] + [self.won_at.get(l) for l in range(1, self.levels + 1)]
        if None in times:
            return None, None
        gaps = [(times[i] - times[i - 1], i) for i in range(1, len(times))]
        return max(gaps)

    def stages(self, count=10):
        """Income by source in `count` equal stretches of the campaign's game time."""
        samples = [(0, {})] + self.p.samples
        end = samples[-1][0]
        out = []
        for k in range(count):
            lo, hi = end * k / count, end * (k + 1) / count
            a = next(s for t, s in reversed(samples) if t <= lo) if lo > 0 else {}
            b = next((s for t, s in samples if t >= hi), samples[-1][1])
            out.append(diff(a, b))
        return out

    def stage_bounds(self, count=10):
        end = self.p.samples[-1][0]
        return [(end * k / count, end * (k + 1) / count) for k in range(count)]

    def advert_share(self):
        worst = 0
        for d in self.stages():
            total = sum(d.get(k, 0) for k in SOURCES)
            if total > 0:
                worst = max(worst, d.get("advert", 0) / total)
        return worst

    def coming_back(self):
        """Daily: per session, offline gold plus the interest of the investment collected,
        against what the 15 minutes of play earned."""
        out = []
        sessions = self.p.sessions
        for k in range(1, len(sessions)):
            _, played0, after0 = sessions[k - 1]
            opened = after0
            _, played, _ = sessions[k]
            earned = sum(played.get(s, 0) - opened.get(s, 0) for s in EARNED)
            back = (opened.get("offline", 0) - played0.get("offline", 0)) + (
                played.get("invest", 0) - opened.get("invest", 0))
            out.append((k + 1, back, earned))
        return out

    def coming_back_stages(self, count=5):
        """Daily: offline gold plus investment interest against the session earnings, over
        `count` equal stretches of the campaign's sessions."""
        days = self.coming_back()
        out = []
        for k in range(count):
            part = days[len(days) * k // count:len(days) * (k + 1) // count]
            if part:
                out.append(sum(b for _, b, _ in part) / max(1, sum(e for _, _, e in part)))
        return out

    def lines(self):
        g = self.g
        out = []
        out.append("%-9s " % self.model.name + "  ".join(
            "L%d %s" % (l, fmt(self.at(l))) for l in (1, 5, 10, 20, 30)) +
            "   wins %d losses %d, stars %d of %d" % (g.wins, g.losses, g.stars(),
                                                    3 * self.levels))
        total = sum(g.income.get(k, 0) for k in SOURCES)
        share = {k: g.income.get(k, 0) for k in SOURCES}
        share["board"] += share.pop("purse")  # the purse's own beat is the main screen's too
        out.append("          income: " + ", ".join(
            "%s %.0f%%" % (k, 100.0 * v / total) for k, v in share.items()))
        hold, level = self.longest_hold()
        if hold is not None:
            out.append("          longest level: %s (level %d); adverts at most %.0f%% of a stage" %
                       (fmt(hold), level, 100 * self.advert_share()))
        rates = []
        for d, (lo, hi) in zip(self.stages(), self.stage_bounds()):
            earned = sum(d.get(k, 0) for k in SOURCES)
            span = (hi - lo) if not self.model.session else (hi - lo) / DAY
            rates.append("%.0f" % (earned / max(span, 1e-9)))
        out.append("          gold per %s, by tenths of the campaign: %s" % (
            "day" if self.model.session else "second", " ".join(rates)))
        if self.p.medals:
            first = sorted(self.p.medals.items(), key=lambda x: x[1])
            out.append("          medals: " + ", ".join("%d at %s" % (m, fmt(t)) for m, t in first))
        if self.model.session and len(self.p.sessions) > 1:
            out.append("          offline gold and interest against a session's earnings, "
                       "by fifths of the campaign: " + " ".join(
                           "%.0f%%" % (100 * s) for s in self.coming_back_stages()))
        return out


if __name__ == "__main__":
    t = load_tables()
    for m in MODELS:
        print("\n".join(Result(t, m).lines()))
