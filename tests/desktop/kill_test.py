"""Progress survives SIGKILL at any moment.

The desktop program runs headless, again and again, on one data folder. Each run is first played live
by a player (tests/desktop/kill/player.py) on a copy of the folder: a "twin" that shows, dump by dump,
everything the run does. The same commands are then run on the folder itself as a script, and that
program is killed with SIGKILL at a random moment: after a randomly chosen dump (or during start-up),
part of the way into the step that follows it, or at a random point of the whole run. The next run,
on the same folder, dumps the state at once (before its first frame) and then goes on earning, and
that first dump is checked against what the killed program had shown.

What "shown" means. Every dump prints the profile as the game reads it from the store, and the
screen is drawn from those same values (the twin's dumps check it for the status bar's coins and
level and the best score: the screen never runs ahead of the store), so the profile of the last dump
the killed program printed is what the player had seen. The kill lands between that dump (A) and the
next one the run would have printed (B, known from the twin). For each value of the profile, the
restarted program's first dump must show:
- a value between A's and B's (A's when the step changed nothing): nothing shown is lost, nothing
  goes back to an older state, nothing takes a value the run never had. For the values that only
  grow (level, experience within the level, best score, the achievement counters and their levels,
  the counters of props used, the login and award times, the award version) this is "at least as
  advanced as shown"; flags and texts are A's or B's;
- coins below A's only by a spend whose goods are kept: when the restart has fewer coins than A
  showed, every prop count and the lives that the step raised must be at B's value (what the coins
  bought);
- lives below A's only by the life a round's start takes, and prop counts below A's only by the props
  a round's start uses up: steps that B shows, which the first rule covers;
- "last_free_life_time" may be anything until the first launch's reset has stored it: the game reads
  the current time in its place until then.
And the store opens cleanly: no "UserDefault.sqlite.corrupt-*" moved aside, no warning of the store
and no error line at all (a clean run prints none), and at the end SQLite's full integrity check
passes.

Every run must also be the twin's run as far as it went (the same dumps): the program is
deterministic with one clock, and a difference would make the check meaningless.

Random moments, clocks between runs and the player's choices come from one seed, printed first; run
again with --seed to replay. A kill lands wherever the program is at that instant, so a replay lands
near it rather than on the same instruction: a failing cycle also keeps, in the work folder, the store
as it was before the run, the script and both programs' output.

Usage: kill_test.py PROGRAM [--kills N] [--seed S] [--work DIR]
"""

import argparse
import glob
import json
import math
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "kill"))
import player  # noqa: E402

STORE = "UserDefault.sqlite"
GOODS = ("time_items", "doubleScore", "small_changeColour", "big_changeColour", "lifes")
FIRST_CLOCK = 1700000000
# Labels of the status bar and the rank dialog, and the values they draw (the lives are hearts).
STATUS_BAR = (("GoldNumLabel", "coins"), ("UserLevel", "level"), ("myTopScoreLabel", "highest_socre"))
DAY = 86400


def store_problems(stderr_path):
    """The store's warnings and every error line (a clean run prints none)."""
    with open(stderr_path, errors="replace") as err:
        return [line.rstrip() for line in err if line.startswith(("E/", "W/UserDefault"))]


def screen_ahead(dump):
    """Where the status bar shows more than the store holds (behind it is allowed: the level, for
    one, is redrawn only once the level-up dialog has been seen)."""
    return ["%s shows %s, the store holds %d" % (member, shown, dump["profile"][key])
            for member, key in STATUS_BAR for shown in player.e2e.label_texts(dump, member)
            if not shown.isdigit() or int(shown) > dump["profile"][key]]


def moved_aside(folder):
    return sorted(glob.glob(os.path.join(folder, STORE + ".corrupt-*")))


def copy_folder(source, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(source, target)


class RunRecord:
    """What one run showed, for the next run to be judged against: the twin's dumps and commands, step
    by step, and how many of the dumps the killed program printed."""

    def __init__(self, cycle, steps, printed):
        self.cycle = cycle
        self.dumps = [step.dump for step in steps]
        self.commands = [step.lines[:-1] for step in steps]  # without the dump that ends each step
        self.printed = printed

    def shown(self):
        """The last dump the killed program printed (A): before its first, the state it started from."""
        return self.dumps[self.printed - 1] if self.printed else self.dumps[0]

    def following(self):
        """The dump it would have printed next (B)."""
        return self.dumps[self.printed] if self.printed < len(self.dumps) else self.dumps[-1]

    def next_commands(self):
        return self.commands[self.printed] if self.printed < len(self.commands) else ["(the end)"]


class KilledRun:
    """The twin's script run on the real folder, killed at a chosen moment; its dumps are read as they
    come."""

    def __init__(self, program, data, clock, script_path, stderr_path):
        self.dumps = []
        self.arrived = threading.Condition()
        self.process = subprocess.Popen(player.command(program, data, clock, script_path),
                                        stdout=subprocess.PIPE, stderr=open(stderr_path, "w"), text=True,
                                        env=player.environment())
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stdout:
            if not line.startswith("{"):
                continue
            try:
                dump = json.loads(line)
            except ValueError:
                continue  # the kill cut the line short: that dump was never shown whole
            with self.arrived:
                self.dumps.append(dump)
                self.arrived.notify_all()
        with self.arrived:
            self.arrived.notify_all()

    def wait_for_dump(self, count, timeout=60):
        """True once `count` dumps are in; false when the program ended first."""
        with self.arrived:
            return self.arrived.wait_for(
                lambda: len(self.dumps) >= count or self.process.poll() is not None, timeout) \
                and len(self.dumps) >= count

    def kill_after(self, seconds):
        """Sleeps (busy-waiting the last millisecond, for short delays) and kills. True when the
        kill found the program still running."""
        until = time.perf_counter() + seconds
        while until - time.perf_counter() > 0.002:
            time.sleep(until - time.perf_counter() - 0.001)
        while time.perf_counter() < until:
            pass
        killed = self.process.poll() is None
        if killed:
            os.kill(self.process.pid, signal.SIGKILL)
        return killed

    def finish(self):
        """The exit code; None when the program hung and had to be stopped."""
        try:
            code = self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            code = None
        self.reader.join(timeout=60)
        return code


def between(value, a, b):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return value in (a, b)
    return min(a, b) <= value <= max(a, b)


def check_restart(shown, following, restart):
    """The restart's profile against the last profile shown before the kill (A) and the one the run
    would have shown next (B). Returns what is wrong."""
    wrong = []
    for key, value in sorted(restart.items()):
        a, b = shown.get(key), following.get(key)
        if key == "last_free_life_time" and shown.get("last_award_ver", 0) == 0:
            continue
        if not between(value, a, b):
            wrong.append("%s is %r after the restart; shown %r%s" %
                         (key, value, a, "" if a == b else ", next %r" % b))
    if restart["coins"] < shown["coins"]:
        for key in GOODS:
            if following[key] > shown[key] and restart[key] != following[key]:
                wrong.append("%d coins spent (%d shown, %d after the restart) but %s is %d, not %d: "
                             "what they bought is lost" %
                             (shown["coins"] - restart["coins"], shown["coins"], restart["coins"], key,
                              restart[key], following[key]))
    return wrong


def first_difference(a, b, path=""):
    if type(a) is not type(b):
        return "%s: %r / %r" % (path or "the dump", a, b)
    if isinstance(a, dict):
        for key in sorted(set(a) | set(b)):
            if a.get(key) != b.get(key):
                return first_difference(a.get(key), b.get(key), path + "." + key if path else key)
    if isinstance(a, list):
        if len(a) != len(b):
            return "%s: %d / %d entries" % (path, len(a), len(b))
        for i, (x, y) in enumerate(zip(a, b)):
            if x != y:
                return first_difference(x, y, "%s.%d" % (path, i))
    return "%s: %r / %r" % (path, a, b) if a != b else None


class KillTest:
    def __init__(self, program, seed, work):
        self.program = program
        self.rng = random.Random(seed)
        self.work = work
        self.data = os.path.join(work, "data")
        self.failures = []
        self.kills = 0
        self.finished_first = 0
        self.landed = {}  # where the kills landed: the scene or menu state of the last dump shown
        self.kept = set()  # cycles whose folders are kept as evidence

    def fail(self, cycle, message):
        self.failures.append("cycle %d: %s" % (cycle, message))
        print("FAIL: cycle %d: %s" % (cycle, message), flush=True)

    def folder(self, cycle):
        return os.path.join(self.work, "cycle-%d" % cycle)

    def keep_evidence(self, cycle):
        if cycle not in self.kept:
            self.kept.add(cycle)
            print("      the store before run %d, its script and output: %s" % (cycle, self.folder(cycle)),
                  flush=True)

    def choose_moment(self, steps):
        """(dumps to wait for, seconds after them). A third of the kills fall at a random point of the
        whole run; a third after a dump chosen at random (or during start-up, or while the program
        shuts down), part of the way into the step that follows it; a third inside a step that
        changed the profile, where the store is written."""
        mode = self.rng.randrange(3)
        if mode == 0:
            return 0, self.rng.uniform(0, sum(step.seconds for step in steps))
        writing = [i for i in range(1, len(steps))
                   if steps[i].dump["profile"] != steps[i - 1].dump["profile"]]
        if mode == 2 and writing:
            after = self.rng.choice(writing)
        else:
            after = self.rng.randrange(len(steps) + 1)
        if after == 0:
            return 0, self.rng.uniform(0, steps[0].seconds)
        following = steps[after].seconds if after < len(steps) else 0.005
        return after, self.rng.uniform(0, following)

    def cycle(self, number, clock, last):
        """One run on the folder: played by the twin, then run and killed; `last` is the record of the
        run before, judged by this run's first dump. Returns this run's record (None when the run
        could not be played) and how many seconds of game clock its script takes."""
        if number - 2 not in self.kept:  # a kill is judged by the next run: two are enough
            shutil.rmtree(self.folder(number - 2), ignore_errors=True)
        folder = self.folder(number)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        before = os.path.join(folder, "store-before")
        copy_folder(self.data, before)
        twin_data = os.path.join(folder, "twin-data")
        copy_folder(self.data, twin_data)

        twin = player.LiveRun(self.program, twin_data, clock, os.path.join(folder, "twin.err"))
        try:
            player.Player(twin, random.Random(self.rng.random())).play()
        except player.RunFailed as failed:
            self.fail(number, "the player could not play the run: %s" % failed)
            self.keep_evidence(number)
            return None, 0
        steps = twin.steps
        dumps = [step.dump for step in steps]
        script = twin.script()
        script_path = os.path.join(folder, "script.txt")
        with open(script_path, "w") as out:
            out.write("\n".join(script) + "\n")
        self.check_store(number, twin_data, os.path.join(folder, "twin.err"), "the twin")
        for index, dump in enumerate(dumps):
            for problem in screen_ahead(dump):
                self.fail(number, "dump %d (%s): %s" %
                          (index + 1, dump["menuState"] or dump["scene"], problem))

        if last is not None:
            self.check_kill(number, last, dumps[0]["profile"])

        waited, delay = self.choose_moment(steps) if number < self.cycles else (None, None)
        run = KilledRun(self.program, self.data, clock, script_path, os.path.join(folder, "run.err"))
        killed = False
        if waited is not None and run.wait_for_dump(waited):
            killed = run.kill_after(delay)
        code = run.finish()
        if code is None:
            self.fail(number, "the run hung: no dump for 60 s")
            self.keep_evidence(number)
        self.check_store(number, self.data, os.path.join(folder, "run.err"), "the run")
        printed = run.dumps
        with open(os.path.join(folder, "moment.txt"), "w") as out:
            out.write("clock %d; kill %s after dump %s + %s s; printed %d of %d dumps; exit %d\n" %
                      (clock, "landed" if killed else "missed", waited, delay, len(printed), len(dumps),
                       code))
        if killed:
            self.kills += 1
            last_shown = printed[-1] if printed else dumps[0]
            where = last_shown["menuState"] or last_shown["scene"] or "start-up"
            self.landed[where] = self.landed.get(where, 0) + 1
        elif code not in (0, None):
            self.fail(number, "the run exited with %d without being killed" % code)
            self.keep_evidence(number)
        elif number < self.cycles:
            self.finished_first += 1
        for index, (seen, planned) in enumerate(zip(printed, dumps)):
            if seen != planned:
                self.fail(number, "the run is not its twin's: dump %d differs at %s" %
                          (index + 1, first_difference(seen, planned)))
                self.keep_evidence(number)
                break
        if not killed and len(printed) != len(dumps):
            self.fail(number, "the run printed %d dumps, its twin %d" % (len(printed), len(dumps)))
        return RunRecord(number, steps, len(printed)), player.script_seconds(script)

    def check_kill(self, number, last, restart):
        shown, following = last.shown(), last.following()
        wrong = check_restart(shown["profile"], following["profile"], restart)
        # One line a kill: where it landed and what the restart found changed since the last dump.
        changed = sorted(key for key in restart if restart[key] != shown["profile"].get(key))
        with open(os.path.join(self.work, "kills.log"), "a") as log:
            log.write("cycle %d: %d dumps shown, the next step %s; changed after the restart: %s\n" %
                      (last.cycle, last.printed, last.next_commands(), changed))
        for problem in wrong:
            self.fail(last.cycle, "after the kill (printed %d dumps, the last in %s): %s" %
                      (last.printed, shown["menuState"] or shown["scene"], problem))
        if wrong:
            self.keep_evidence(last.cycle)
            self.keep_evidence(number)

    def check_store(self, number, folder, stderr_path, who):
        for path in moved_aside(folder):
            self.fail(number, "%s moved the store aside as damaged: %s" % (who, os.path.basename(path)))
        for line in store_problems(stderr_path):
            self.fail(number, "%s: %s" % (who, line))
        if moved_aside(folder) or store_problems(stderr_path):
            self.keep_evidence(number)

    def run(self, cycles):
        self.cycles = cycles
        os.makedirs(self.data, exist_ok=True)
        clock = FIRST_CLOCK + self.rng.randrange(DAY)
        last = None
        began = time.perf_counter()
        for number in range(cycles + 1):  # the last run is not killed: it only restarts and checks
            last, seconds = self.cycle(number, clock, last)
            if last is None:
                break
            # The next launch comes later: seconds, minutes (lives regenerate) or days (the daily
            # bonus, a streak kept or broken).
            gap = self.rng.choice([self.rng.randint(1, 120), self.rng.randint(300, 3000),
                                   DAY + self.rng.randint(0, 3600), 2 * DAY + self.rng.randint(0, 3600)])
            clock += math.ceil(seconds) + gap
        self.check_integrity()
        elapsed = time.perf_counter() - began
        final = last.dumps[-1]["profile"] if last else {}
        print("%d kills in %.1f s (%d runs ended before their kill); the last dump shown was in: %s" %
              (self.kills, elapsed, self.finished_first,
               ", ".join("%s %d" % item for item in sorted(self.landed.items(), key=lambda i: -i[1]))))
        if final:
            print("the player ended at level %d, %d exp, %d coins, %d lives, best score %d" %
                  (final["level"], final["exp"], final["coins"], final["lifes"], final["highest_socre"]))

    def check_integrity(self):
        copy = os.path.join(self.work, "integrity")
        copy_folder(self.data, copy)
        try:
            db = sqlite3.connect(os.path.join(copy, STORE))
            result = db.execute("PRAGMA integrity_check").fetchall()
            db.close()
        except sqlite3.Error as error:
            result = [(str(error),)]
        if result != [("ok",)]:
            self.failures.append("the store fails SQLite's integrity check: %s" % result)
            print("FAIL: the store fails SQLite's integrity check: %s" % result)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("--kills", type=int, default=20)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--work", help="keep everything in this folder (default: a temporary one)")
    options = parser.parse_args()
    seed = options.seed if options.seed is not None else int.from_bytes(os.urandom(4), "little")
    print("seed %d (replay: %s %s --kills %d --seed %d)" %
          (seed, sys.argv[0], options.program, options.kills, seed), flush=True)
    work = options.work or tempfile.mkdtemp(prefix="glintfall-kill-")
    os.makedirs(work, exist_ok=True)
    test = KillTest(options.program, seed, work)
    try:
        test.run(options.kills)
    finally:
        if test.failures:
            print("%d failure(s); the work folder is kept: %s" % (len(test.failures), work))
        elif not options.work:
            shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if test.failures else 0)


if __name__ == "__main__":
    main()
