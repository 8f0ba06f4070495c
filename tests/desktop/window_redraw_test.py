"""A first player's road in the real window, on a virtual display, clicked with the mouse: launch, the
version reward, the daily bonus, the menu, the settings and back, a round, its pause menu and the main
menu. At every step, once the picture holds still, what the window shows must be what it shows after
the window is told to draw itself anew (an Expose from xrefresh): a window that skipped a frame it
should have drawn shows a stale picture until something forces a redraw.

Where to click is learnt first from a headless run of the same road (the buttons' settled positions);
the window run then uses the real clock. Run inside Xvfb (the CTest entry does so):

    xvfb-run -a -s "-screen 0 800x1000x24" python3 window_redraw_test.py PROGRAM
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import lib_e2e as e2e  # noqa: E402

DESIGN_HEIGHT = 960


def settled(game, selector):
    """Runs the headless game until the button shows and has stopped moving, and its dialog has ended
    its opening (a dialog takes no press before); its design point."""
    last = None
    for _ in range(120):
        dump = game.look(5)
        found = [b for b in e2e.buttons(dump, selector) if b["enabled"] and not b.get("sliding")]
        if found:
            at = (found[0]["x"], found[0]["y"])
            if at == last:
                return at
            last = at
    raise e2e.ScriptFailed("the button %s never settled" % selector)


def learn_positions(program):
    """The road's clicks, in order, as (step name, selector, design point)."""
    road = [("version reward", "BtnPurcharseClearingcomfrn"), ("daily bonus", "btnClickedget"),
            ("main menu", "BtnClickedSetting"), ("settings", "onButtonClose"),
            ("main menu again", "BtnPalyGame"), ("prop shop", "btnPalyClicked")]
    clicks = []
    with e2e.Game(program) as game:
        for name, selector in road:
            at = settled(game, selector)
            clicks.append((name, selector, at))
            game.press(selector)
        game.advance_until(lambda d: d["round"] and d["round"]["state"] == 8, step=10, limit=1200)
        for name, selector in (("round", "pauseCallback"), ("pause menu", "pauseMainMenuCallback")):
            at = settled(game, selector)
            clicks.append((name, selector, at))
            game.press(selector)
        settled(game, "BtnPalyGame")
    return clicks


class Window:
    def __init__(self, program, work):
        self.work = work
        self.log = open(os.path.join(work, "program.log"), "w")
        # SDL's software renderer in the real window: the same presents, without a software GL
        # rasteriser's threads competing with the other tests for the machine.
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
        self.process = subprocess.Popen([program, "--data-dir", os.path.join(work, "data")],
                                        stdout=self.log, stderr=subprocess.STDOUT, env=env)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Glintfall$"],
                               capture_output=True, text=True, timeout=30)
        ids = found.stdout.split()
        if not ids:
            raise e2e.ScriptFailed("the window never appeared")
        self.id = ids[0]

    def click(self, point):
        x, y = point
        subprocess.run(["xdotool", "mousemove", "--window", self.id, str(int(x)),
                        str(int(DESIGN_HEIGHT - y)), "click", "1"], check=True)

    def picture(self):
        return subprocess.run(["import", "-window", self.id, "ppm:-"], capture_output=True,
                              check=True).stdout

    def redraw(self):
        subprocess.run(["xrefresh"], check=True)

    def close(self):
        self.process.terminate()
        try:
            code = self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = "killed"
        self.log.close()
        return code


def differing_pixels(a, b):
    """Pixels that differ between two binary PPMs of one size (their three header lines alike)."""
    body = lambda p: p.split(b"\n", 3)[3]
    pa, pb = body(a), body(b)
    return sum(1 for i in range(0, min(len(pa), len(pb)), 3) if pa[i:i + 3] != pb[i:i + 3])


def still_picture(window, before, seconds=30):
    """The first picture that differs from `before` and holds still for 0.4 s; None if none comes.
    A frame the window skips wrongly never heals by itself, so stillness is where it shows."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        shown = window.picture()
        time.sleep(0.4)
        if shown != before and window.picture() == shown:
            return shown
    return None


def check_step(window, name, before, check, keep):
    """Waits for the step's picture, then compares it with a forced redraw; returns the picture."""
    shown = still_picture(window, before)
    if not check.that(shown is not None, "%s: the window never showed a new, still picture" % name):
        return before
    window.redraw()
    time.sleep(0.5)
    redrawn = window.picture()
    if redrawn == shown:
        check.note("%s: the window shows what a redraw shows" % name)
        return shown
    stem = os.path.join(keep, name.replace(" ", "-"))
    for suffix, picture in (("shown", shown), ("redrawn", redrawn)):
        with open("%s-%s.ppm" % (stem, suffix), "wb") as out:
            out.write(picture)
    check.that(False, "%s: the window showed a stale picture (%d pixels differ from a redraw; %s-*.ppm)"
               % (name, differing_pixels(shown, redrawn), stem))
    return redrawn


def pause_round(window, at, seconds=45):
    deadline = time.time() + seconds
    while time.time() < deadline:
        time.sleep(2)
        window.click(at)
        time.sleep(0.6)
        still = window.picture()
        time.sleep(0.4)
        if window.picture() == still:
            return


def body(program, check):
    clicks = learn_positions(program)
    work = tempfile.mkdtemp(prefix="glintfall-window-")
    keep = os.environ.get("GLINTFALL_REDRAW_CHECK", work)
    os.makedirs(keep, exist_ok=True)
    window = Window(program, work)
    try:
        shown = b""
        for name, selector, at in clicks:
            if name == "round":
                # A round in play never holds still; its pause menu does. The pause button takes
                # presses once the pour and "go" are over, which a loaded machine may take long to
                # reach: press until the picture holds still.
                pause_round(window, at)
                continue
            shown = check_step(window, name, shown, check, keep)
            window.click(at)
        check_step(window, "main menu after the round", shown, check, keep)
    finally:
        code = window.close()
        check.that(code == 0, "the program quit cleanly on SIGTERM (%s)" % code)
        if check.failures:
            with open(os.path.join(work, "program.log")) as log:
                print("".join(log.readlines()[-20:]))
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    e2e.main("the first road in a real window", body)
