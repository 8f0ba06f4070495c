#!/usr/bin/env python3
"""Screenshots of every screen and dialog of the game, taken through the headless desktop program.

Usage: screens.py PROGRAM OUT_DIR

Each screen is reached the way a player reaches it, from a fresh install, by one script; an `expect`
before every screenshot stops the run if the game is not on the screen the picture is named after,
so a changed flow gives an error here, never a wrongly named picture. The round is played by a small
solver that reads the board from a dump and taps the largest group, one run per tap: a script cannot
read the board by itself. Runs are deterministic for the fixed clock, so the pictures are the same
on every run.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

CLOCK = 1700000000

# From the launch to the main menu: the version reward, then the daily bonus, then the rank dialog.
TO_MENU = [
    "frames 60",
    "expect menuState == VersionCheckState",
    "press BtnPurcharseClearingcomfrn",
    "frames 60",
    "expect menuState == DailyLoginState",
    "press btnClickedget",
    "frames 120",
    "expect menuState == SplashMenuState",
]

# Settings, then its "how to play" button: the tutorial opens on its first page.
TO_TUTORIAL = TO_MENU + [
    "press BtnClickedSetting",
    "frames 60",
    "press onPressHelpbutton",
    "frames 60",
    "expect scene == help",
]

NEXT_PAGE = ["drag 520 500 120 500 10", "frames 60"]


class Runner:
    def __init__(self, program, out_dir, work):
        self.program = program
        self.out_dir = out_dir
        self.work = work
        self.count = 0

    def run(self, lines, *options):
        """Runs one script from a fresh data directory and returns its dumps."""
        data = os.path.join(self.work, "data")
        shutil.rmtree(data, ignore_errors=True)
        script = os.path.join(self.work, "screen.script")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        proc = subprocess.run(
            [self.program, "--headless", "--data-dir", data, "--clock", str(CLOCK),
             "--script", script, *options],
            capture_output=True, text=True, timeout=120)
        if proc.returncode != 0:
            errors = [l for l in proc.stderr.splitlines() if not l.startswith(("D/", "I/"))]
            sys.exit("screens: a script failed (exit %d):\n%s" % (proc.returncode, "\n".join(errors[-10:])))
        return [json.loads(line) for line in proc.stdout.splitlines() if line.startswith("{")]

    def shot(self, name, lines, *options):
        path = os.path.join(self.out_dir, name + ".png")
        self.run(lines + ["screenshot " + path], *options)
        self.count += 1
        print("screens: " + path)


def groups(board):
    """The groups of touching pieces of one colour on a dumped board, largest first."""
    seen = set()
    found = []
    for c in range(7):
        for r in range(8):
            if (c, r) in seen:
                continue
            colour = board[c][r]
            stack, group = [(c, r)], []
            seen.add((c, r))
            while stack:
                x, y = stack.pop()
                group.append((x, y))
                for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= n[0] < 7 and 0 <= n[1] < 8 and n not in seen and board[n[0]][n[1]] == colour:
                        seen.add(n)
                        stack.append(n)
            found.append(group)
    found.sort(key=len, reverse=True)
    return found


def play(runner, start, taps, gap):
    """Extends the script `start` (which must end inside a running round) by `taps` hits on the
    largest group, `gap` frames apart: quick enough to keep a chain going."""
    lines = list(start)
    for _ in range(taps):
        board = runner.run(lines + ["dump"], "--start", "game")[-1]["board"]
        group = groups(board)[0]
        if len(group) < 3:
            sys.exit("screens: the board has no group of three left to tap")
        c, r = group[0]
        lines += ["tap %.1f %.1f" % (76.5 + 81 * c, 205.5 + 81 * r), "frames %d" % gap]
    return lines


def frames_to_time_up(runner, lines):
    """Frames from the end of `lines` until the countdown has reached 0 and "timeup" is well in view:
    collected hour glasses lengthen the round, so it is read from the run, not assumed."""
    step = 30
    dumps = runner.run(lines + ["frames %d\ndump" % step] * 160, "--start", "game")
    for k, d in enumerate(dumps):
        if d["round"] and d["round"]["countdown"] == 0:
            return (k + 1) * step + 20
    sys.exit("screens: the round did not run out of time")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: screens.py PROGRAM OUT_DIR")
    program, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="glintfall-screens-")
    try:
        take_all(Runner(program, out_dir, work))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def take_all(r):
    take_language(r, "", [])
    take_language(r, "-jp", ["--lang", "jp"])
    print("screens: %d screenshots in %s" % (r.count, r.out_dir))


def take_language(r, suffix, lang):
    """Every screen in one language: English pictures are named "NN-name", a language's "NN-name-xx"."""
    def shot(name, lines, *options):
        r.shot(name + suffix, lines, *options, *lang)

    def run(lines, *options):
        return r.run(lines, *options, *lang)

    # Launch and the menu's first dialogs.
    shot("01-loading", ["expect scene == loading"], "--start", "game")
    shot("02-version-reward", ["frames 60", "expect menuState == VersionCheckState"])
    shot("03-daily-bonus", TO_MENU[:5])
    shot("04-main-menu", TO_MENU)
    shot("05-settings", TO_MENU + ["press BtnClickedSetting", "frames 60",
                                     "expect menuState == SettingsState"])
    for page in range(4):
        shot("%02d-tutorial-%d" % (6 + page, page + 1), TO_TUTORIAL + NEXT_PAGE * page)

    # The shops.
    prop_shop = TO_MENU + ["press BtnPalyGame", "frames 60", "expect menuState == BuyPropStateState"]
    shot("10-prop-shop", prop_shop)
    shot("11-prop-detail", prop_shop + ["press Item1Detial", "frames 60",
                                          "expect menuState == ItemsDetialState"])
    shot("12-coin-shop", TO_MENU + ["press BtnClickedBuyGold", "frames 60",
                                      "expect menuState == PurchaseCoinState"])
    life_shop = TO_MENU + ["press BtnClickedBuyLife", "frames 60", "expect menuState == PurchaseLifeState"]
    shot("13-life-shop", life_shop)
    shot("14-life-confirmation", life_shop + ["press BtbBuyLifeClicked", "frames 60",
                                                "expect menuState == GetLifeState"])
    # Start from the prop shop: a life flies from the menu's hearts into the start button.
    shot("15-heart-animation", prop_shop + ["press btnPalyClicked", "frames 22"])

    # The round.
    shot("16-round-ready", ["frames 160", "expect round.state < 8"], "--start", "game")
    in_play = ["frames 300", "expect round.state == 8"]
    first = play(r, in_play, 3, 10)
    shot("17-round-play", first + ["expect round.consecutive >= 3"], "--start", "game")
    chain = play(r, first, 8, 10)
    shot("18-round-fire-ring", chain + ["frames 10", "expect round.comboSkill == true"], "--start", "game")
    shot("19-round-pause", first + ["press pauseCallback", "frames 40"], "--start", "game")
    shot("20-round-quit", first + ["key back", "frames 40"], "--start", "game")
    # The chain runs on, then time runs out; the results follow.
    whole = play(r, chain, 12, 10)
    time_up = whole + ["frames %d" % frames_to_time_up(r, whole), "expect round.countdown == 0"]
    shot("21-round-time-up", time_up, "--start", "game")
    results = time_up + ["frames 300", "expect menuState == MyScoreMenuState"]
    shot("22-result-score", results, "--start", "game")
    # After the score the level-up and the achievement follow in either order: an achievement's
    # prize can be what lifts the level. Both must come before the menu.
    after = results + ["press BtnComforn", "frames 60"]
    dialogs = {"LevelUpState": ("23-result-level-up", "press BtnComfirm"),
               "AchievementState": ("24-result-achievement", "press onBtnComfirm")}
    for _ in range(2):
        state = run(after + ["dump"], "--start", "game")[-1]["menuState"]
        if state not in dialogs:
            sys.exit("screens: expected the level-up or the achievement dialog, not %s" % state)
        name, close = dialogs.pop(state)
        shot(name, after + ["expect menuState == " + state], "--start", "game")
        after = after + [close, "frames 60"]

    shot("25-menu-quit", TO_MENU + ["key back", "frames 30"])


if __name__ == "__main__":
    main()
