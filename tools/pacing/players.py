"""The player models of the pacing tools. One greedy way of playing, run at three rhythms:

- active: the game is open and the player looks every 5 s;
- idle-open: the game stays open, the player looks every 10 minutes;
- daily: the player opens the game once a day for 15 minutes (looking every 5 s while it is
  open); in between it is closed and only offline gold comes in.

At every look the player collects matured investments, watches an advert when the last one is
at least ADVERT_GAP old, merges equal tanks, buys the best tank it can afford into free slots,
and attacks the next level when its formation, as the badges read, is clearly stronger than the
enemy's. A daily player saves what it earns in the last minutes of a session and puts it into
the one-day bond as it leaves; the others invest only gold they cannot use (a board of top tanks
and nothing to fight)."""

from rules import DAY, MAX_TANK, worth

ADVERT_GAP = 300  # at most one advert every five minutes
SAVING = 300  # a daily player's last five minutes: it keeps what it earns to invest it
MARGIN = 1.3  # attack when the formation reads 30 % stronger than the enemy
MARGIN_STEP = 0.3  # a lost battle makes the player that much more careful on that level


class Model:
    """A rhythm of play."""

    def __init__(self, name, look, session=None):
        self.name = name
        self.look = look  # seconds between looks while the game is open
        self.session = session  # seconds a day the game is open; None: always open


ACTIVE = Model("active", 5)
IDLE = Model("idle-open", 600)
DAILY = Model("daily", 5, session=900)
MODELS = [ACTIVE, IDLE, DAILY]


class Player:
    """The greedy player, on a game that offers the operations of rules.ModelGame."""

    def __init__(self, game, model, levels):
        self.g = game
        self.m = model
        self.levels = levels
        # A person takes the first advert a few minutes in, not at the first look.
        self.last_advert = 0
        self.margin = {}
        self.log = []  # (time, level won), every win
        self.samples = []  # (time, income dict copy)
        self.medals = {}  # medal -> time it was first seen

    # --- the board
    def merge_pairs(self):
        g = self.g
        merged = False
        for level in range(1, MAX_TANK):
            slots = [i for i, n in enumerate(g.board) if n == level]
            while len(slots) >= 2:
                a, b = slots.pop(), slots.pop(0)
                if g.merge(a, b):
                    merged = True
        return merged

    def buy_cap(self):
        top = max(self.g.board + [1])
        return max(1, top - 1) if top > 1 else 1

    def best_affordable(self, reserve=0):
        g = self.g
        for n in range(self.buy_cap(), 0, -1):
            if g.t.price(n) <= g.gold - reserve:
                return n
        return 0

    def tend_board(self, buying=True, reserve=0):
        g = self.g
        for _ in range(200):
            if self.merge_pairs():
                continue
            if not buying:
                break
            if 0 in g.board:
                n = self.best_affordable(reserve)
                if n and g.buy(n):
                    continue
                break
            # A full board without pairs: the weakest tank joins the reserve to make room.
            lowest = min(g.board)
            if (lowest < MAX_TANK and g.gold - reserve >= g.t.price(self.buy_cap()) and
                    self.buy_cap() > lowest):
                g.enlist(g.board.index(lowest))
                continue
            break

    # --- battles
    def pool(self):
        g = self.g
        tanks = [(n, "f", i) for i, n in enumerate(g.formation) if n]
        for n in range(1, MAX_TANK + 1):
            tanks += [(n, "i", None)] * g.inventory[n]
        tanks += [(n, "b", i) for i, n in enumerate(g.board) if n]
        tanks.sort(key=lambda x: -x[0])
        return tanks

    def try_next_level(self):
        g = self.g
        index = g.last_pass
        if index >= len(self.levels):
            return False
        enemy_worth = worth(g.t.enemy(index))
        need = self.margin.get(index, MARGIN) * enemy_worth
        chosen, total = [], 0
        for tank in self.pool():
            if len(chosen) == 9 or total >= need:
                break
            chosen.append(tank)
            total += 2 ** (tank[0] - 1)
        if total < need:
            return False
        self.form(chosen)
        result, seconds = g.battle(index)
        if result == 1:
            self.log.append((g.now, index + 1))
        else:
            self.margin[index] = self.margin.get(index, MARGIN) + MARGIN_STEP
        return result == 1

    def form(self, chosen):
        g = self.g
        want = sorted((n for n, _, _ in chosen), reverse=True) + [0] * 9
        for n, where, i in chosen:
            if where == "b":
                g.enlist(i)
        # Strongest first, in slot order: the front row takes the first shots of every column.
        g.arrange(want[:9])

    # --- a look at the game
    def look(self, saving=False):
        """One look at the game. A saving player (the daily one near the end of its session)
        merges and fights but buys nothing: it keeps the gold to invest."""
        g = self.g
        g.begin_look()
        for plan in list(g.invest):
            if g.matured(plan):
                g.collect(plan)
        if g.now - self.last_advert >= ADVERT_GAP:
            g.advert()
            self.last_advert = g.now
        self.tend_board(not saving)
        while self.try_next_level():
            self.tend_board(not saving)
        self.tend_board(not saving)
        if self.m.session is None and min(g.board) == MAX_TANK and 1 not in g.invest:
            spare = g.gold
            if spare > 0:
                g.invest_in(1, spare)

    def end_session(self):
        """The end of a daily session: yesterday's bond is collected and its payout spent on the
        board, and the gold saved in the session's last minutes goes into a new bond (the desk
        takes all the gold held)."""
        g = self.g
        self.tend_board(False)
        saved = g.gold
        # A bond that matures in the next minute or two is worth waiting for.
        for plan in list(g.invest):
            left = g.remaining(plan)
            if 0 < left <= 120:
                g.wait(left)
            if g.matured(plan):
                g.collect(plan)
        self.tend_board(True, reserve=saved)
        if 1 not in g.invest and g.gold > 0:
            g.invest_in(1, g.gold)

    def play(self, until_level=None, limit=None):
        """Plays until the last level is won (or `limit` seconds of game time). Keeps a sample of
        the income by source at every look of the idle model, every 5 minutes of the others, and
        at the start and end of every daily session."""
        g = self.g
        goal = until_level or len(self.levels)
        limit = limit or 120 * DAY
        self.sessions = []  # daily: (income before closing, after the start, after the session)
        next_sample = 0
        while g.last_pass < goal and g.now < limit:
            if self.m.session is None:
                self.look()
                g.wait(self.m.look)
                if g.now >= next_sample:
                    self.samples.append((g.now, dict(g.income)))
                    self.note_medals()
                    next_sample = g.now + 300
            else:
                opened = dict(g.income)
                start = g.now
                while g.now - start < self.m.session and g.last_pass < goal:
                    self.look(saving=g.now - start >= self.m.session - SAVING)
                    g.wait(self.m.look)
                self.end_session()
                played = dict(g.income)
                self.samples.append((g.now, played))
                self.note_medals()
                g.close_for(DAY - (g.now - start))
                self.sessions.append((opened, played, dict(g.income)))
        self.samples.append((g.now, dict(g.income)))
        self.note_medals()
        return g.last_pass >= goal

    def note_medals(self):
        for medal in self.g.medals():
            self.medals.setdefault(medal, self.g.now)
