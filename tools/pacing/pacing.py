#!/usr/bin/env python3
"""The pacing simulator: the player models of players.py playing the real game.

It drives `tankmerge --headless --script -` through its script interface, reads only what a
player could see (`dump tree`, `dump store`) and acts only by taps and drags on visible objects.
Closed time (the daily model's nights) is a clock move and a restart. Game time runs at many
times real time: long `wait`s are cheap headless.

    tools/pacing/pacing.py [--model active|idle-open|daily|fast] [--levels N] [--seed N]
                           [--exe build/app/tankmerge]

`--model fast` prints the report of the fast rules model (report.py) for all three models;
`--compare N` plays the active model on both to level N and prints their times side by side.
"""

import argparse
import datetime
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from players import MODELS, Player  # noqa: E402
from report import Result, fmt  # noqa: E402
from rules import DAY, MAX_TANK, load_tables  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


class GameGone(Exception):
    pass


def parse_time(text):
    """Seconds of a stored "yyyy-MM-dd HH:mm:ss" (as UTC: only differences matter), or None."""
    try:
        t = datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")
    except (TypeError, ValueError):
        return None
    return int(t.replace(tzinfo=datetime.timezone.utc).timestamp())


class RealGame:
    """The real executable, seen through its dumps and played through taps and drags. Offers
    the operations of rules.ModelGame."""

    def __init__(self, tables, exe, seed=1, start="2027-01-04 09:00:00"):
        self.t = tables
        self.dir = tempfile.mkdtemp(prefix="pacing-")
        self.proc = subprocess.Popen(
            [exe, "--headless", "--data-dir", self.dir, "--now", start, "--seed", str(seed),
             "--system-language", "ChineseSimplified", "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=open(os.path.join(self.dir, "stderr.txt"), "w"), text=True,
            bufsize=1)
        self.start_clock = parse_time(start)
        self.now = 0.0
        self.store = {}
        self.tree = []
        self.wins = self.losses = 0
        self.known = {"battle": 0, "invest": 0, "offline": 0, "advert": 0}
        self.spent = 0
        self.gold = 10000
        self.invest = {}
        self.shop_x = None
        self.send("wait 1")
        self.now += 1
        self.clear_screen()

    @property
    def income(self):
        """Gold earned by source; the board's share (with the purse's own beat) is what the
        purse gained beyond the sources seen paying."""
        out = dict(self.known)
        out["board"] = self.gold - 10000 + self.spent - sum(self.known.values())
        out["purse"] = 0
        return out

    # --- the script interface
    def why(self):
        with open(os.path.join(self.dir, "stderr.txt"), encoding="utf-8", errors="replace") as f:
            lines = [l for l in f.read().splitlines() if not l.startswith("[")]
        return lines[-1] if lines else "(no message)"

    def send(self, line):
        if self.proc.poll() is not None:
            raise GameGone("the game stopped before '%s': %s" % (line, self.why()))
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self, what):
        self.send("dump " + what)
        line = self.proc.stdout.readline()
        if not line:
            self.proc.wait(timeout=10)
            raise GameGone("no answer to dump %s: %s" % (what, self.why()))
        return json.loads(line)

    def refresh(self):
        s = self.dump("store")
        self.store = s
        self.gold = s.get("TotalGold", 0)
        self.board = [s.get("stage%d" % i, 0) for i in range(1, 13)]
        self.inventory = [0] + [s.get("FuYiTank%d" % n, 0) for n in range(1, MAX_TANK + 1)]
        self.formation = [s.get("buzhengstage%d" % i, 0) for i in range(1, 10)]
        self.last_pass = s.get("LastPassLevel", 0)
        return s

    def look_at(self):
        self.tree = self.dump("tree")

    def find(self, name, active_only=True):
        """The first object of that name in the last tree dumped, active along its path."""
        stack = [(o, True) for o in self.tree]
        while stack:
            o, up = stack.pop()
            on = up and o["active"]
            if o["name"] == name and (on or not active_only):
                return o
            stack += [(c, on) for c in o["children"]]
        return None

    def wait(self, seconds):
        self.send("wait %g" % seconds)
        self.now += seconds
        self.refresh()

    def tap(self, path, settle=0.1):
        self.send("tap " + path)
        self.send("wait %g" % settle)
        self.now += settle + 2 / 60

    def active(self, path):
        """Whether the object at a path ("//A/B": B under an A anywhere) is on screen now."""
        self.look_at()
        names = path.strip("/").split("/")
        stack = [(o, True, []) for o in self.tree]
        while stack:
            o, up, trail = stack.pop()
            on = up and o["active"]
            trail = trail + [o["name"]]
            if trail[-len(names):] == names and on:
                return True
            stack += [(c, on, trail) for c in o["children"]]
        return False

    def tap_if(self, path, settle=0.1):
        """Taps an object only if it is on screen; says whether it did."""
        if not self.active(path):
            return False
        self.tap(path, settle)
        return True

    def open_window(self, button, window, settle=0.5):
        """Opens a window from its button once nothing stands over the screen; says whether it
        opened."""
        for _ in range(3):
            self.clear_screen()
            self.tap(button, settle)
            self.clear_screen()
            if self.find(window):
                return True
        return False

    def drag(self, a, b):
        self.send("drag %s %s" % (a, b))
        self.send("wait 0.1")
        self.now += 0.35  # a drag takes some 5 to 30 frames, by its length

    def begin_look(self):
        self.clear_screen()

    def medals(self):
        return [i for i in range(1, 19) if self.store.get("MedalFinish%d" % i, 0) > 0]

    def stars(self):
        return sum(self.store.get("LevelStar%d" % i, 0) for i in range(1, len(self.t.levels) + 1))

    def clear_screen(self):
        """Closes what stands over the game: guide steps and medal popups."""
        for _ in range(30):
            self.look_at()
            if self.find("NewbieUI"):
                if not self.find("TapArea"):
                    break
                self.tap("//NewbieUI/TapArea", 0.3)
                continue
            if self.find("MedalReachUI"):
                self.wait(4.1)
                self.tap("//MedalReachUI/Bg", 0.3)
                continue
            break
        self.refresh()

    # --- the operations the player models use
    def close_for(self, seconds):
        self.send("clock +%d" % int(seconds))
        self.send("restart")
        self.now += seconds
        before = self.gold
        self.send("frames 2")
        self.refresh()
        self.sync_clock(self.store.get("LastLoginTime", ""))
        self.shop_x = None  # a new start lays the shop out again
        self.known["offline"] += max(0, self.gold - before)
        self.clear_screen()

    def shop_positions(self):
        self.look_at()
        self.shop_x = [self.find("ShopItem%d" % i)["worldPosition"][0] for i in range(1, 11)]

    def show_shop_item(self, n):
        """Swipes the shop bar until the entry is on screen, as a player's thumb would."""
        half = 540 - 95  # an entry wholly inside the default 1080-wide screen
        for _ in range(6):
            if self.shop_x is None:
                self.shop_positions()
            x = self.shop_x[n - 1]
            if -half <= x <= half:
                return True
            seen = [i + 1 for i, v in enumerate(self.shop_x) if -half <= v <= half]
            if len(seen) < 2:
                return False
            a, b = seen[0], seen[-1]
            # The right-most entry seen to the left-most moves the row left, and back.
            grab, drop = (b, a) if x > half else (a, b)
            self.drag("//ShopItem%d" % grab, "//ShopItem%d" % drop)
            self.shop_x = None
        return False

    def buy(self, n, guide=False):
        if self.gold < self.t.price(n) or 0 not in self.board:
            return False
        if not self.show_shop_item(n):
            return False
        before = self.board.count(0)
        self.tap("//ShopItem%d" % n, 0.35)
        self.refresh()
        if self.board.count(0) < before:
            self.spent += self.t.price(n)
            return True
        return False

    def merge(self, a, b):
        self.drag("//TankStage%d" % (a + 1), "//TankStage%d" % (b + 1))
        self.refresh()
        return self.board[a] == 0

    def enlist(self, a):
        self.drag("//TankStage%d" % (a + 1), "//BtnConvert")
        self.refresh()

    def arrange(self, want):
        if not self.open_window("//HubBar/BtnBuZheng", "BuZhengUI"):
            raise GameGone("the formation window did not open")
        for slot in range(9):
            if self.formation[slot] and self.formation[slot] != want[slot]:
                self.drag("//BuZhengStage%d/TankRct" % (slot + 1), "//OwnTankList/Hint")
        self.refresh()
        for slot in range(9):
            n = want[slot]
            if n and self.formation[slot] != n and self.inventory[n] > 0:
                self.drag("//OwnTank%d/DragRct" % n, "//BuZhengStage%d/TankRct" % (slot + 1))
                self.refresh()
        self.tap("//BuZhengUI/TopBar/BtnBack", 0.3)
        self.refresh()

    def battle(self, level_index):
        level = level_index + 1
        if not self.open_window("//HubBar/BtnFuBen", "LevelUI"):
            raise GameGone("the level window did not open")
        for _ in range((level - 1) // 10):
            self.tap("//LevelUI/BtnRight", 0.4)
        self.tap("//LevelItem%d/Icon" % level, 2.3)
        self.clear_screen()
        result, seconds = 0, 0
        for _ in range(400):
            self.wait(2)
            self.look_at()
            win, lose = self.find("YouWin"), self.find("YouLose")
            if win or lose:
                result = 1 if win else -1
                break
            if not any(self.find("MyFightStage%d" % i) and self.stage_has_tank(i)
                       for i in range(1, 10)):
                result = 0  # both sides destroyed: nothing more to see
                break
        clock = self.find("FightTimeTxt") or {}
        try:
            seconds = int(clock.get("text", "0").split()[0])
        except ValueError:
            seconds = 0
        self.clear_screen()
        self.look_at()
        if result == 1:
            self.tap("//YouWin/Panel/BtnBack", 0.3)
            self.wins += 1
        elif result == -1:
            self.tap("//YouLose/Panel/BtnBack", 0.3)
            self.losses += 1
        else:
            self.tap("//FightUI/TopBar/BtnBack", 0.3)
            self.losses += 1
        self.clear_screen()
        self.tap("//LevelUI/TopBar/BtnBack", 0.3)
        self.refresh()
        if result == 1:
            self.known["battle"] += self.t.reward(level_index)
        return result, seconds

    def stage_has_tank(self, i):
        o = self.find("MyFightStage%d" % i)
        stack = [o]
        while stack:
            x = stack.pop()
            if x["name"].startswith("Tank") and x["name"][4:].isdigit():
                return True
            stack += x["children"]
        return False

    # --- investment, through the investment window
    def clock_now(self):
        return self.start_clock + self.now

    def sync_clock(self, text):
        """Game time as the player's wall clock shows it: a stored start time names the moment."""
        stamp = parse_time(text)
        if stamp is not None:
            self.now = stamp - self.start_clock

    def read_plans(self):
        self.invest = {}
        for plan in self.t.plans:
            gold = self.store.get("InvestGold%d" % plan, 0)
            start = parse_time(self.store.get("InvestStatus%d" % plan, ""))
            if gold > 0 and start is not None:
                self.invest[plan] = (gold, start - self.start_clock)

    def remaining(self, plan):
        self.read_plans()
        gold, start = self.invest[plan]
        return start + self.t.plans[plan]["Days"] * DAY - self.now

    def matured(self, plan):
        self.read_plans()
        return plan in self.invest and self.remaining(plan) <= 0

    def invest_in(self, plan, amount):
        self.read_plans()
        if plan in self.invest or amount <= 0:
            return False
        if not self.open_window("//HubBar/BtnInvest", "InvestUI"):
            return False
        if self.tap_if("//Plan%d/BtnInvest" % plan, 0.3) and self.active("//Track/Finger"):
            # Past the end of the bar: all the gold held.
            self.drag("//Track/Finger", "//InvestUI/BtnRule")
            self.tap("//InvestSelect/Panel/BtnConfirm", 0.3)
        self.tap_if("//InvestUI/BtnBack", 0.3)
        self.refresh()
        self.sync_clock(self.store.get("InvestStatus%d" % plan, ""))
        self.read_plans()
        if plan in self.invest:
            self.spent += self.invest[plan][0]
        return plan in self.invest

    def collect(self, plan):
        self.read_plans()
        gold = self.invest[plan][0]
        before = self.gold
        if not self.open_window("//HubBar/BtnInvest", "InvestUI"):
            return
        for _ in range(10):
            if self.active("//Plan%d/BtnFinish" % plan):
                break
            self.wait(1)  # the clock reads a second short of the end
        if self.tap_if("//Plan%d/BtnFinish" % plan, 0.6):
            self.tap_if("//RewardGold/Dim", 0.3)
        self.tap_if("//InvestUI/BtnBack", 0.3)
        self.refresh()
        self.known["invest"] += max(0, self.gold - before - gold)
        self.read_plans()

    def advert(self):
        before = self.gold
        if not self.open_window("//BtnMoreGold", "AdbUI"):
            return
        self.wait(9.6)
        self.tap("//AdbUI/TopRow/BtnBack", 2.6)
        self.refresh()
        self.known["advert"] += max(0, self.gold - before)

    def quit(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()


def compare(tables, exe, levels, seed):
    """Plays the active model to a level on the real game and on the fast model and prints
    the times; false when they part: a level won more than 30 % (and 3 minutes) apart."""
    from rules import ModelGame
    real = RealGame(tables, exe, seed)
    rp = Player(real, MODELS[0], tables.levels)
    try:
        rp.play(until_level=levels)
    finally:
        real.quit()
    fast = ModelGame(tables, seed)
    fp = Player(fast, MODELS[0], tables.levels)
    fp.play(until_level=levels)

    def firsts(log):
        at = {}
        for t, lvl in log:
            at.setdefault(lvl, t)
        return at

    r, f = firsts(rp.log), firsts(fp.log)
    agree = True
    print("level  real game   fast model")
    for lvl in range(1, levels + 1):
        a, b = r.get(lvl), f.get(lvl)
        close = a is not None and b is not None and abs(a - b) <= max(180, 0.3 * max(a, b))
        agree = agree and close
        print("%5d  %9s   %9s%s" % (lvl, fmt(a), fmt(b), "" if close else "   apart"))
    print("wins/losses  real %d/%d  fast %d/%d" % (real.wins, real.losses, fast.wins, fast.losses))
    return agree


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--model", default="fast")
    ap.add_argument("--levels", type=int, default=None)
    ap.add_argument("--compare", type=int, default=0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--exe", default=os.path.join(ROOT, "build", "app", "tankmerge"))
    args = ap.parse_args()
    tables = load_tables()
    if args.compare:
        return 0 if compare(tables, args.exe, args.compare, args.seed) else 1
    if args.model == "fast":
        for m in MODELS:
            print("\n".join(Result(tables, m, args.seed).lines()))
        return
    model = next(m for m in MODELS if m.name == args.model)
    game = RealGame(tables, args.exe, args.seed)
    try:
        result = Result(tables, model, args.seed, game=game, until_level=args.levels)
    finally:
        game.quit()
    print("\n".join(result.lines()))


if __name__ == "__main__":
    sys.exit(main())
