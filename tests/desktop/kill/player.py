"""A player for the kill test: plays one run of the desktop program live through a pipe, reading each
dump before it chooses the next commands, and earns and spends the way a player does: the launch's
dialogs, coin packs from the desktop's sandbox store, lives bought with coins, the portal's first-login
lives, props bought in the shop, a round with taps on real groups read from the board (or left through
the pause menu), the results and their dialogs, the clock moved on for lives to regenerate.

Every step of the run ends with a dump, and the commands of each step are kept, so that the run can be
written out as a script and played again, identically, by a program that is then killed."""

import json
import os
import queue
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
import lib_e2e as e2e  # noqa: E402

COIN_PACKS = ("BtnBuyLayerFiveGold", "BtnBuyLayerTenGold", "BtnBuyLayerFifteenGold", "BtnBuyLayerTwentyGold")
LIFE_PACKS = ("BtbBuyLifeClicked", "BtbBuyLifeClicked10")
# The one button that leads on from each dialog that only asks to be confirmed.
CONFIRM = {
    "VersionCheckState": "BtnPurcharseClearingcomfrn",
    "DailyLoginState": "btnClickedget",
    "GetLifeState": "BtnPurcharseClearingcomfrn",
    "ItemsDetialState": "OnClicked",
    "ItemsPromentState": "OnClicked",
    "MyScoreMenuState": "BtnComforn",
    "LevelUpState": "BtnComfirm",
    "AchievementState": "onBtnComfirm",
    "SettingsState": "onButtonClose",
}
PLAYING = 8  # the round's phase in which the board takes taps
TAP_GAP = 3  # frames after a tap: quick enough to keep a chain going
STUCK_STEPS = 200  # steps in one place that mean the player cannot go on
DUMP_TIMEOUT = 60  # seconds without the dump a step ends with: the program hangs


class RunFailed(Exception):
    pass


class Step:
    """The commands of one step, the dump that ends it, and how long the program took for them."""

    def __init__(self, lines, dump, seconds):
        self.lines = lines
        self.dump = dump
        self.seconds = seconds


def environment():
    return dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def command(program, data, clock, script):
    return [program, "--headless", "--data-dir", data, "--clock", str(clock), "--script", script]


def script_seconds(lines):
    """How far a script moves the simulated clock: a frame is 1/60 s."""
    total = 0.0
    for line in lines:
        words = line.split("#")[0].split()
        if words[:1] == ["frames"]:
            total += int(words[1]) / 60.0
        elif words[:1] == ["clock"] and words[1].startswith("+"):
            total += float(words[1][1:])
    return total


class LiveRun:
    """The program on one data folder, its script written step by step into its standard input."""

    def __init__(self, program, data, clock, stderr_path):
        self.stderr_path = stderr_path
        self.steps = []
        self.started = time.perf_counter()
        self.process = subprocess.Popen(command(program, data, clock, "/dev/stdin"), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=open(stderr_path, "w"), text=True,
                                        bufsize=1, env=environment())
        # Lines are read on a thread of their own, so that a program that stops answering is noticed.
        self.lines = queue.Queue()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def send(self, *lines):
        """Runs the lines and a dump; returns the dump."""
        lines = list(lines) + ["dump"]
        began = time.perf_counter() if self.steps else self.started
        try:
            self.process.stdin.write("\n".join(lines) + "\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            raise RunFailed(self.failure("the program stopped reading its script"))
        while True:
            try:
                line = self.lines.get(timeout=DUMP_TIMEOUT)
            except queue.Empty:
                raise RunFailed(self.failure("no dump %d s after %s: the program does not run its script "
                                             "as it comes, or hangs" % (DUMP_TIMEOUT, lines)))
            if line is None:
                raise RunFailed(self.failure("the program ended before the dump after %s" % lines))
            if line.startswith("{"):
                break
        dump = json.loads(line)
        self.steps.append(Step(lines, dump, time.perf_counter() - began))
        return dump

    def finish(self):
        """Ends the script; the program's exit code must be 0."""
        self.process.stdin.close()
        code = self.process.wait(timeout=60)
        if code != 0:
            raise RunFailed(self.failure("the program exited with %d" % code))

    def abandon(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()

    def failure(self, what):
        self.abandon()
        with open(self.stderr_path) as err:
            problems = [line.rstrip() for line in err if not line.startswith(("D/", "I/"))]
        return "%s (after %d steps):\n%s" % (what, len(self.steps), "\n".join(problems[-15:]))

    def script(self):
        return [line for step in self.steps for line in step.lines]


def showing(dump, selector):
    return e2e.showing(selector)(dump)


class Player:
    """Chooses each step from the last dump. One run: the launch, a few errands on the main menu, one
    round with its results, a few more errands, then the script ends."""

    def __init__(self, run, rng):
        self.run = run
        self.rng = rng
        self.errands_before = rng.randint(0, 3)
        self.errands_after = rng.randint(0, 2)
        self.round_done = False
        self.leave_round = rng.random() < 0.15  # through the pause menu, without results
        self.visit = None  # the dialog being visited and what was done in it
        self.done_here = 0
        self.buys = 0
        self.taps = 0
        self.quota = 0

    def play(self):
        dump = self.run.send()  # the state as the program finds it, before the first frame
        place, same = None, 0
        while dump is not None:
            here = (dump["scene"], dump["menuState"])
            same = same + 1 if here == place else 0
            place = here
            if same > STUCK_STEPS:
                raise RunFailed(self.run.failure("the player is stuck in %s %s" % here))
            dump = self.step(dump)
        self.run.finish()

    def step(self, dump):
        if dump["scene"] == "game":
            return self.round_step(dump)
        if dump["scene"] != "menu" or dump["menuState"] is None:
            return self.run.send("frames 10")
        state = dump["menuState"]
        if state != self.visit:
            self.visit, self.done_here = state, 0
        if state in CONFIRM:
            if showing(dump, CONFIRM[state]):
                return self.run.send("press " + CONFIRM[state], "frames 2")
            return self.run.send("frames 5")
        handler = {
            "SplashMenuState": self.main_menu,
            "PurchaseCoinState": self.coin_shop,
            "PurchaseLifeState": self.life_shop,
            "BuyPropStateState": self.prop_shop,
        }.get(state)
        return handler(dump) if handler else self.run.send("frames 5")

    def main_menu(self, dump):
        if not showing(dump, "BtnPalyGame"):
            return self.run.send("frames 5")
        if not self.round_done and self.errands_before == 0:
            self.taps, self.quota = 0, self.rng.randint(5, 25)
            return self.run.send("press BtnPalyGame", "frames 2")
        if self.round_done and self.errands_after == 0:
            self.run.send("frames 30")
            return None
        if self.round_done:
            self.errands_after -= 1
        else:
            self.errands_before -= 1
        errands = ["coins", "coins", "lives", "wait", "wait"]
        if dump["profile"]["first_time_login_velmora_box"] and showing(dump, "BtnclickedInVelmora"):
            errands.append("portal")
        errand = self.rng.choice(errands)
        if errand == "coins":
            return self.run.send("press BtnClickedBuyGold", "frames 2")
        if errand == "lives":
            return self.run.send("press BtnClickedBuyLife", "frames 2")
        if errand == "portal":
            return self.run.send("press BtnclickedInVelmora", "frames 2")
        # Time passes on the menu: lives regenerate, one every eight minutes.
        return self.run.send("clock +%d" % self.rng.randint(30, 1500), "frames 2")

    def coin_shop(self, dump):
        if not showing(dump, "BtnBuyLayerClose"):
            return self.run.send("frames 5")
        if self.done_here == 0:
            self.done_here = 1
            pack = self.rng.choice([p for p in COIN_PACKS if showing(dump, p)] or ["BtnBuyLayerClose"])
            return self.run.send("press " + pack, "frames 2")
        if self.done_here == 1 and self.rng.random() < 0.6:
            # The store reports the purchase 1.5 s later; closed before that, the coins arrive on
            # the main menu.
            self.done_here = 2
            return self.run.send("frames %d" % self.rng.randint(20, 120))
        return self.run.send("press BtnBuyLayerClose", "frames 2")

    def life_shop(self, dump):
        if not showing(dump, "BtnBuyLifeClose"):
            return self.run.send("frames 5")
        if self.done_here == 0 and self.rng.random() < 0.85:
            self.done_here = 1
            pack = self.rng.choice([p for p in LIFE_PACKS if showing(dump, p)] or ["BtnBuyLifeClose"])
            return self.run.send("press " + pack, "frames 2")
        return self.run.send("press BtnBuyLifeClose", "frames 2")

    def prop_shop(self, dump):
        if not showing(dump, "btnPalyClicked"):
            return self.run.send("frames 5")
        if self.done_here == 0:
            self.done_here = 1
            self.buys = self.rng.randint(0, 3)
        offered = [b for b in e2e.buttons(dump, "ItemBuy") if b["enabled"] and not b["sliding"]]
        if self.buys > 0 and offered:
            self.buys -= 1
            return self.run.send("press ItemBuy %d" % self.rng.randrange(len(offered)), "frames 2")
        return self.run.send("press btnPalyClicked", "frames 2")

    def round_step(self, dump):
        state = dump["round"]
        if showing(dump, "pauseMainMenuCallback"):
            return self.run.send("press pauseMainMenuCallback", "frames 10")
        if state is None or state["state"] != PLAYING:
            return self.run.send("frames 10")
        self.round_done = True
        if self.leave_round and self.taps >= self.quota // 2:
            self.leave_round = False
            return self.run.send("press pauseCallback", "frames 5")
        if self.taps < self.quota and state["countdown"] > 2:
            targets = e2e.bombs(dump["board"]) if self.rng.random() < 0.5 else []
            targets = targets or [group[0] for group in e2e.groups(dump["board"])]
            if targets:
                self.taps += 1
                column, row = targets[0] if self.rng.random() < 0.7 else self.rng.choice(targets)
                return self.run.send("tap %.1f %.1f" % e2e.cell_point(column, row), "frames %d" % TAP_GAP)
        return self.run.send("frames %d" % self.rng.randint(60, 400))
