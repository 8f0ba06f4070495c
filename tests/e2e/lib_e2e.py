"""Drive the desktop program headless, the way a player meets the game, and read what it shows.

A test that must react to what it sees (the board of a round, a dialog that may or may not come)
replays a growing script from a fresh data directory each time: headless runs with one clock are
identical frame for frame, so every replay reaches the same state and the next commands can be chosen
from the last dump. (A script read from a pipe also runs line by line as it comes, which
tests/desktop/kill/player.py uses to play one run live.)
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

COLUMNS = 7
ROWS = 8
BOMB = 5
EMPTY = 1000


def cell_point(column, row):
    """The design point at the centre of a board cell."""
    return 76.5 + 81 * column, 205.5 + 81 * row


class ScriptFailed(Exception):
    pass


class Game:
    """A script under construction, replayed from a fresh install on every run."""

    def __init__(self, program, clock=1700000000, args=(), prepare=None):
        self.program = program
        self.clock = clock
        self.args = list(args)
        self.prepare = prepare  # called with the fresh data directory before each run
        self.lines = []
        self.work = tempfile.mkdtemp(prefix="glintfall-e2e-")
        self.dumps = []
        self.runs = 0

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def add(self, *lines):
        self.lines.extend(lines)

    def dump_count(self):
        return sum(1 for line in self.lines if line.split("#")[0].split()[:1] == ["dump"])

    def run(self):
        """Replays the whole script; returns the dumps. A script that stops early is a failure."""
        data = os.path.join(self.work, "data")
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(data)
        if self.prepare:
            self.prepare(data)
        script = os.path.join(self.work, "script.txt")
        with open(script, "w") as out:
            out.write("\n".join(self.lines) + "\n")
        command = [self.program, "--headless", "--data-dir", data, "--clock", str(self.clock),
                   "--script", script] + self.args
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        done = subprocess.run(command, capture_output=True, text=True, timeout=60, env=env)
        self.runs += 1
        self.dumps = [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]
        if done.returncode != 0 or len(self.dumps) != self.dump_count():
            problems = [l for l in done.stderr.splitlines() if not l.startswith(("D/", "I/"))]
            raise ScriptFailed("the program exited with %d after %d of %d dumps:\n%s" %
                               (done.returncode, len(self.dumps), self.dump_count(),
                                "\n".join(problems[-15:])))
        return self.dumps

    def look(self, frames=0):
        """Runs `frames` more frames and returns the dump that follows."""
        if frames:
            self.add("frames %d" % frames)
        self.add("dump")
        return self.run()[-1]

    def advance_until(self, predicate, step=5, limit=1200):
        """Runs frames in steps of `step` until a dump satisfies `predicate` (at most `limit`
        frames); keeps the script up to that dump and returns it, or returns None and keeps the
        whole stretch."""
        start = len(self.lines)
        for _ in range(0, limit, step):
            self.add("frames %d" % step, "dump")
        dumps = self.run()
        first = len(dumps) - (len(self.lines) - start) // 2
        for index in range(first, len(dumps)):
            if predicate(dumps[index]):
                del self.lines[start + 2 * (index - first + 1):]
                self.dumps = dumps[:index + 1]
                return dumps[index]
        return None

    def press(self, selector, index=0, frames=0):
        self.add("press %s %d" % (selector, index))
        if frames:
            self.add("frames %d" % frames)

    def tap_cell(self, column, row):
        self.add("tap %.1f %.1f" % cell_point(column, row))


def buttons(dump, selector=None):
    return [b for b in dump["buttons"] if selector is None or b["selector"] == selector]


def label_texts(dump, member):
    return [l["text"] for l in dump["labels"] if l["member"] == member]


def groups(board):
    """Every group of three or more touching pieces of one colour (bombs apart), largest first;
    a group is a list of (column, row)."""
    seen = set()
    found = []
    for column in range(COLUMNS):
        for row in range(ROWS):
            colour = board[column][row]
            if (column, row) in seen or colour in (BOMB, EMPTY, None):
                continue
            group, todo = [], [(column, row)]
            seen.add((column, row))
            while todo:
                c, r = todo.pop()
                group.append((c, r))
                for nc, nr in ((c, r - 1), (c, r + 1), (c - 1, r), (c + 1, r)):
                    if 0 <= nc < COLUMNS and 0 <= nr < ROWS and (nc, nr) not in seen \
                            and board[nc][nr] == colour:
                        seen.add((nc, nr))
                        todo.append((nc, nr))
            if len(group) >= 3:
                found.append(sorted(group))
    found.sort(key=len, reverse=True)
    return found


def bombs(board):
    return [(c, r) for c in range(COLUMNS) for r in range(ROWS) if board[c][r] == BOMB]


class Checks:
    """Collects failed checks so that one run reports every broken step, then exits."""

    def __init__(self, name):
        self.name = name
        self.failures = []

    def that(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("FAIL: " + message)
        return condition

    def equal(self, what, expected, actual):
        return self.that(expected == actual, "%s: expected %r, got %r" % (what, expected, actual))

    def note(self, message):
        print(message)

    def finish(self):
        if self.failures:
            print("%s: %d check(s) failed" % (self.name, len(self.failures)))
            sys.exit(1)
        print("%s: every check passed" % self.name)
        sys.exit(0)


def main(name, body):
    """Runs a test body with the program from the command line; a script that breaks off is one
    failure with the program's own messages."""
    if len(sys.argv) != 2:
        print("usage: %s PROGRAM" % sys.argv[0])
        sys.exit(2)
    checks = Checks(name)
    try:
        body(sys.argv[1], checks)
    except ScriptFailed as failed:
        checks.that(False, str(failed))
    checks.finish()


def showing(selector):
    """A predicate for advance_until: a visible, enabled button with that selector is on screen, and
    its dialog has come to rest (a dialog's buttons take no press while it slides in or out)."""
    return lambda dump: any(b["enabled"] and not b.get("sliding") for b in buttons(dump, selector))


def launch_to_main_menu(game):
    """From a fresh install through the version reward and the daily bonus to the main menu;
    returns the main menu's dump, or None when a dialog on the way did not come."""
    for selector in ("BtnPurcharseClearingcomfrn", "btnClickedget"):
        if game.advance_until(showing(selector), step=5, limit=300) is None:
            return None
        game.press(selector)
    return game.advance_until(showing("BtnPalyGame"), step=5, limit=300)


def simulate_clear(board, cells):
    """The board after `cells` are cleared, as far as it is known: the pieces above slide down and
    the pieces that drop in are unknown (None)."""
    after = [list(column) for column in board]
    for column in range(COLUMNS):
        gone = {r for c, r in cells if c == column}
        if not gone:
            continue
        kept = [after[column][r] for r in range(ROWS) if r not in gone]
        after[column] = kept + [None] * (ROWS - len(kept))
    return after


def ring(board, group):
    """The pieces of other colours around a group (what the fire ring adds to a hit), bombs apart."""
    inside = set(group)
    around = set()
    for c, r in group:
        for nc, nr in ((c, r - 1), (c, r + 1), (c - 1, r), (c + 1, r)):
            if 0 <= nc < COLUMNS and 0 <= nr < ROWS and (nc, nr) not in inside \
                    and board[nc][nr] != BOMB:
                around.add((nc, nr))
    return sorted(around)
