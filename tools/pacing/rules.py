"""A fast model of the game's rules for the pacing tools: the purse, the board's production
beat, the shop, enlisting and the formation, the battle, investment plans, adverts and offline
gold. It runs a campaign in well under a second, where the real game headless takes about a
minute; the pacing simulator (pacing.py --compare) checks it against the real game level by
level."""

import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "Assets", "Resources", "DataAssets", "JT")

# The game's own constants (they are rules, not table values).
PURSE_PER_SECOND = 10  # the purse's one-second beat
BEAT_BONUS = 10  # every payment into or out of the purse runs one beat of 10 more
PRODUCTION_BEAT = 3.0
SHOT_BEAT = 2
MAX_OFFLINE = 604800
DAY = 86400
ADVERT_MIN = 3000
ADVERT_RATE = 10
ADVERT_SECONDS = 9 + 1 + 2.3  # countdown, a tap on close, the reward panel
THREE_STAR, TWO_STAR = 60, 120
BOARD_SLOTS = 12
MAX_TANK = 10
GAMBLE = (-15, 49)
# A battle's overhead around the fight: the planet's fly-in (2 s), the countdown (a little
# over 4 s), and leaving.
BATTLE_OVERHEAD = 2.0 + 4.2 + 0.5

PRIORITY = {
    0: [1, 4, 7, 2, 5, 8, 3, 6, 9],
    1: [2, 5, 8, 1, 4, 7, 3, 6, 9],
    2: [3, 6, 9, 2, 5, 8, 1, 4, 7],
}


def load_tables(asset_dir=ASSETS):
    """The committed table assets the game loads (the Simplified Chinese ones: every language
    has the same numbers)."""
    def rows(name):
        with open(os.path.join(asset_dir, name + "TableManager.asset"), encoding="utf-8") as f:
            return json.load(f)["dataArray"]

    tanks = {r["ID"]: r for r in rows("Tank")}
    levels = rows("Level")
    plans = {r["ID"]: r for r in rows("Invest")}
    return Tables(tanks, levels, plans)


class Tables:
    def __init__(self, tanks, levels, plans):
        self.tanks = tanks
        self.levels = levels
        self.plans = plans

    def price(self, n):
        return self.tanks[n]["Price"]

    def produce(self, n):
        return self.tanks[n]["Produce"]

    def enemy(self, level_index):
        row = self.levels[level_index]
        return [row["Tank%d" % i] for i in range(1, 10)]

    def reward(self, level_index):
        return self.levels[level_index]["Reward"]


def worth(tanks):
    """A formation's strength as a player reads it from the badges: a tank of level n counts
    as two of level n - 1."""
    return sum(2 ** (n - 1) for n in tanks if n > 0)


def fight(tables, mine, enemy):
    """The battle rules: both sides fire on the 2-second beat from the first beat after
    "Start"; each tank aims at the first living tank of its column's priority list; every shot of
    a beat is aimed at the board as it stood when the beat began and lands before the next; a
    shot at a tank already destroyed is lost; damage is Hit times the multiplier (1, then
    seconds / 60 from 120 s). A side about to fire with no target has lost.
    Returns (result, seconds, survivors): result 1 won, -1 lost, 0 both destroyed."""
    hp = [[0] * 10, [0] * 10]
    ids = [mine, enemy]
    for side in (0, 1):
        for slot in range(1, 10):
            n = ids[side][slot - 1]
            if n > 0:
                hp[side][slot] = tables.tanks[n]["HP"]
    for beat in range(1, 2000):
        seconds = SHOT_BEAT * beat
        alive = [any(h > 0 for h in hp[0][1:]), any(h > 0 for h in hp[1][1:])]
        if not alive[0] and not alive[1]:
            return 0, seconds - SHOT_BEAT, [0] * 9
        if not alive[1]:
            return 1, seconds, [ids[0][s - 1] if hp[0][s] > 0 else 0 for s in range(1, 10)]
        if not alive[0]:
            return -1, seconds, [0] * 9
        mult = 1 if seconds < 120 else seconds // 60
        shots = []
        for side in (0, 1):
            for slot in range(1, 10):
                if hp[side][slot] <= 0:
                    continue
                for target in PRIORITY[(slot - 1) % 3]:
                    if hp[1 - side][target] > 0:
                        hit = tables.tanks[ids[side][slot - 1]]["Hit"]
                        shots.append((1 - side, target, hit * mult))
                        break
        for side, target, damage in shots:
            if hp[side][target] > 0:
                hp[side][target] -= damage
    return 0, 4000, [0] * 9


def stars(seconds):
    return 3 if seconds <= THREE_STAR else 2 if seconds <= TWO_STAR else 1


class ModelGame:
    """The game as the rules describe it, for one player; the same operations the simulator's
    real-game driver offers (pacing.py), so the player models run on either."""

    def __init__(self, tables, seed=1):
        self.t = tables
        self.rng = random.Random(seed)
        self.now = 0.0  # seconds of wall-clock time since the first start
        self.gold = 10000
        self.board = [0] * BOARD_SLOTS
        self.inventory = [0] * (MAX_TANK + 1)
        self.formation = [0] * 9
        self.last_pass = 0
        self.best = {}  # level index -> best seconds
        self.wins = 0
        self.losses = 0
        self.invest = {}  # plan -> (gold, start)
        self.income = {"board": 0, "battle": 0, "invest": 0, "offline": 0, "advert": 0, "purse": 0}
        self.last_login = 0.0
        self.run_start = 0.0  # the production beat counts from the start of a run
        # The main guide buys the first two tanks.
        self.buy(1, guide=True)
        self.buy(1, guide=True)

    def begin_look(self):
        """Nothing stands over the model's screen."""

    def medals(self):
        """The model keeps no medals; the real game's records show them."""
        return []

    def stars(self):
        return sum(stars(s) for s in self.best.values())

    # --- the purse
    def _pay(self, amount, source):
        self.gold += amount + BEAT_BONUS
        self.income[source] += amount
        self.income["purse"] += BEAT_BONUS

    def wait(self, seconds):
        """Game time passes with the game open."""
        start = self.now - self.run_start
        end = start + seconds
        beats = int(end // PRODUCTION_BEAT) - int(start // PRODUCTION_BEAT)
        per_beat = sum(self.t.produce(n) for n in self.board if n)
        count = sum(1 for n in self.board if n)
        self.gold += beats * (per_beat + BEAT_BONUS * count)
        self.income["board"] += beats * per_beat
        self.income["purse"] += beats * BEAT_BONUS * count
        ticks = int(end) - int(start)
        self.gold += ticks * PURSE_PER_SECOND
        self.income["purse"] += ticks * PURSE_PER_SECOND
        self.now += seconds

    def close_for(self, seconds):
        """The game is closed for a while and started again: offline gold for whole days since
        the last start."""
        self.now += seconds
        self.run_start = self.now
        days = int((self.now - self.last_login) // DAY)
        pay = MAX_OFFLINE if days > 7 else days * DAY
        self._pay(pay, "offline")
        self.last_login = self.now

    # --- the board and the shop
    def buy(self, n, guide=False):
        if not guide and self.gold < self.t.price(n):
            return False
        if 0 not in self.board:
            return False
        self.gold -= self.t.price(n) - BEAT_BONUS
        self.income["purse"] += BEAT_BONUS
        self.board[self.board.index(0)] = n
        return True

    def merge(self, a, b):
        if a != b and self.board[a] == self.board[b] and 0 < self.board[a] < MAX_TANK:
            self.board[b] += 1
            self.board[a] = 0
            return True
        return False

    def enlist(self, a):
        n = self.board[a]
        if n:
            self.inventory[n] += 1
            self.board[a] = 0

    def arrange(self, want):
        """Lays the formation out as `want` (tank per slot, 0 empty) from the formation and the
        reserve."""
        for slot, n in enumerate(self.formation):
            if n:
                self.inventory[n] += 1
                self.formation[slot] = 0
        for slot, n in enumerate(want):
            if n and self.inventory[n] > 0:
                self.inventory[n] -= 1
                self.formation[slot] = n

    def battle(self, level_index):
        result, seconds, survivors = fight(self.t, self.formation, self.t.enemy(level_index))
        self.wait(BATTLE_OVERHEAD + seconds)
        self.formation = survivors if result == 1 else [0] * 9
        if result == 1:
            self.wins += 1
            self.best[level_index] = min(self.best.get(level_index, 10 ** 9), seconds)
            self.last_pass = max(self.last_pass, level_index + 1)
            self._pay(self.t.reward(level_index), "battle")
        else:
            self.losses += 1
        return result, seconds

    # --- investment
    def invest_in(self, plan, amount):
        if plan in self.invest or amount <= 0 or amount > self.gold:
            return False
        self.gold -= amount - BEAT_BONUS
        self.income["purse"] += BEAT_BONUS
        self.invest[plan] = (amount, self.now)
        return True

    def remaining(self, plan):
        """Seconds until a plan matures (0 or less: matured)."""
        amount, start = self.invest[plan]
        return start + self.t.plans[plan]["Days"] * DAY - self.now

    def matured(self, plan):
        if plan not in self.invest:
            return False
        return self.now - self.invest[plan][1] >= self.t.plans[plan]["Days"] * DAY

    def collect(self, plan):
        amount, _ = self.invest.pop(plan)
        rate = self.t.plans[plan]["Rate"]
        if plan == 5:
            rate = self.rng.randint(*GAMBLE)
        interest = int(amount * rate / 100)
        # The principal comes back; only the interest is income.
        self.gold += amount + interest + BEAT_BONUS
        self.income["purse"] += BEAT_BONUS
        self.income["invest"] += interest

    # --- adverts
    def advert(self):
        last = next((n for n in reversed(self.board) if n), 0)
        pay = max(ADVERT_MIN, ADVERT_RATE * self.t.produce(last)) if last else ADVERT_MIN
        self.wait(ADVERT_SECONDS)
        self._pay(pay, "advert")
