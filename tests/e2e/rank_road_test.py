#!/usr/bin/env python3
"""Two players on one machine against the real rank server: player A sets a best score in a round, the
upload's reply is stored and the rank dialog shows A's rank; player B, on a data folder and a network
address of its own, beats A in a longer round; A's next launch shows B above A. Then the server goes
down in the middle of A's next round: the round, its results and the menu go on, the new best is kept
on the machine, and each failing request is reported once however often it is retried; back on its
port and store, the server gets the new best at the menu's next retry.

Usage: rank_road_test.py PROGRAM RANK_SERVER [--store sqlite|redis]

Each run of the program is played live through a pipe (its script written as the dumps come), so that
the test can wait, in real time, for replies that arrive from the server on their own thread. With
`--store redis` the test starts its own redis-server on a free loopback port, keeping nothing on disk.
"""

import argparse
import hashlib
import json
import os
import queue
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lib_e2e as e2e  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "server", "tests"))
from loopback_redis import LoopbackRedis  # noqa: E402

ADDRESS_A = "02:00:00:00:00:0a"
ADDRESS_B = "02:00:00:00:00:0b"
CLOCK = 1700000000
PLAYING = 8  # the round's phase in which the board takes taps
TAP_GAP = 4  # frames after a tap: well inside the 1.1 s that keeps a chain going
WEAK_ROUND_TAPS = 3  # player A's first round: a few taps, then the time runs out
DUMP_TIMEOUT = 30  # seconds without the dump a step ends with: the program hangs
REPLY_SECONDS = 10  # how long a reply from the loopback server may take to show
# The menu re-posts an unconfirmed best every 10 s of game time: 45 s make four tries.
RETRY_FRAMES = 45 * 60
CONFIRM = {
    "VersionCheckState": "BtnPurcharseClearingcomfrn",
    "DailyLoginState": "btnClickedget",
    "GetLifeState": "BtnPurcharseClearingcomfrn",
    "MyScoreMenuState": "BtnComforn",
    "LevelUpState": "BtnComfirm",
    "AchievementState": "onBtnComfirm",
}


class RoadFailed(Exception):
    pass


def uid(address):
    return hashlib.md5(address.encode()).hexdigest()


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class RankServer:
    """The real server, on a port it picks or on the one given, its log kept."""

    def __init__(self, program, store, port=0):
        # The per-player limit is not what this road checks; a slow machine's retries must not hit it.
        self.process = subprocess.Popen(
            [program, "--listen", "127.0.0.1:%d" % port, "--store", store, "--uid-rate", "0"],
            stderr=subprocess.PIPE, text=True)
        self.log = []
        self.port = None
        ready = threading.Event()

        def pump():
            for line in self.process.stderr:
                self.log.append(line)
                found = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
                if found:
                    self.port = int(found.group(1))
                    ready.set()
            ready.set()

        threading.Thread(target=pump, daemon=True).start()
        if not ready.wait(20) or self.port is None:
            self.process.kill()
            raise RoadFailed("the rank server did not start:\n" + "".join(self.log))

    def url(self):
        return "http://127.0.0.1:%d/" % self.port

    def kill(self):
        self.process.kill()
        self.process.wait()


class DeadPort:
    """Stands on a dead server's port and closes every connection at once, counting them: the retries
    the game makes while the server is down, each failing."""

    def __init__(self, port):
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen(16)
        self.count = 0
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.count += 1
            connection.close()

    def close(self):
        self.listener.shutdown(socket.SHUT_RDWR)
        self.listener.close()
        self.thread.join(5)


class LiveGame:
    """One run of the desktop program on a data folder, its script written step by step into its
    standard input; every step ends with a dump."""

    def __init__(self, program, data, address, server, log_path, clock):
        self.log_path = log_path
        command = [program, "--headless", "--data-dir", data, "--clock", str(clock), "--script", "/dev/stdin",
                   "--rank-server", server, "--network-address", address]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        with open(log_path, "w") as err:
            self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=err, text=True, bufsize=1, env=env)
        self.lines = queue.Queue()
        threading.Thread(target=self.read, daemon=True).start()
        self.dump = None

    def read(self):
        for line in self.process.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def step(self, *lines):
        try:
            self.process.stdin.write("\n".join(list(lines) + ["dump"]) + "\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            raise RoadFailed(self.failure("the program stopped reading its script"))
        while True:
            try:
                line = self.lines.get(timeout=DUMP_TIMEOUT)
            except queue.Empty:
                raise RoadFailed(self.failure("no dump %d s after %s" % (DUMP_TIMEOUT, list(lines))))
            if line is None:
                raise RoadFailed(self.failure("the program ended before the dump after %s" % list(lines)))
            if line.startswith("{"):
                self.dump = json.loads(line)
                return self.dump

    def until(self, predicate, what, frames=5, frame_limit=3000, seconds=None):
        """Steps `frames` at a time until a dump satisfies `predicate`. With `seconds`, also waits that
        long in real time (a reply from the server comes when it comes); otherwise gives up after
        `frame_limit` frames."""
        give_up = time.monotonic() + seconds if seconds else None
        dump = self.dump or self.step()
        run = 0
        while not predicate(dump):
            if give_up is not None:
                if time.monotonic() > give_up:
                    raise RoadFailed("%s: not within %d s (last dump: %s)" % (what, seconds, summary(dump)))
                time.sleep(0.01)
            elif run >= frame_limit:
                raise RoadFailed("%s: not within %d frames (last dump: %s)" %
                                 (what, frame_limit, summary(dump)))
            dump = self.step("frames %d" % frames)
            run += frames
        return dump

    def press(self, selector):
        return self.step("press " + selector, "frames 2")

    def finish(self):
        self.process.stdin.close()
        code = self.process.wait(timeout=60)
        if code != 0:
            raise RoadFailed(self.failure("the program exited with %d" % code))

    def abandon(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()

    def log(self):
        with open(self.log_path) as err:
            return err.read()

    def failure(self, what):
        self.abandon()
        problems = [line for line in self.log().splitlines() if not line.startswith(("D/", "I/"))]
        return "%s:\n%s" % (what, "\n".join(problems[-15:]))


def summary(dump):
    return json.dumps({key: dump.get(key) for key in ("scene", "menuState", "round", "rankRows")})


def at_main_menu(dump):
    return dump["menuState"] == "SplashMenuState" and e2e.showing("BtnPalyGame")(dump)


def to_main_menu(game):
    """Confirms the dialogs on the way (the launch's, a round's results) until the main menu rests."""
    dump = game.dump or game.step()
    for _ in range(2000):
        if at_main_menu(dump):
            return dump
        button = CONFIRM.get(dump["menuState"])
        if dump["scene"] == "menu" and button and e2e.showing(button)(dump):
            dump = game.press(button)
        else:
            dump = game.step("frames 5")
    raise RoadFailed("the main menu did not come (last dump: %s)" % summary(dump))


def play_round(game, taps):
    """From the main menu through the prop shop into a round; taps the largest group on the board
    `taps` times (None: until the time is nearly up), lets the round end and returns its score."""
    game.press("BtnPalyGame")
    game.until(e2e.showing("btnPalyClicked"), "the prop shop opens", frame_limit=600)
    game.press("btnPalyClicked")
    game.until(lambda d: d["round"] and d["round"]["state"] == PLAYING, "the round starts", frame_limit=1800)
    done = 0
    while taps is None or done < taps:
        dump = game.dump
        state = dump["round"]
        if dump["scene"] != "game" or state["state"] != PLAYING or state["countdown"] < 2:
            break
        found = e2e.groups(dump["board"])
        if not found:
            game.step("frames 10")
            continue
        game.step("tap %.1f %.1f" % e2e.cell_point(*found[0][0]), "frames %d" % TAP_GAP)
        done += 1
    last = game.dump
    while game.dump["scene"] == "game":
        last = game.dump
        game.step("frames 10")
    if not last["round"] or last["round"]["state"] < 13:
        raise RoadFailed("the round did not end with time-up: %s" % summary(last))
    return last["round"]["score"], done


def results_with_reply(game, check, final, what):
    """On the results: the final score counts up, and the upload's reply (myself rank set) is stored
    while they show. Returns the profile then."""
    game.until(counted_up(final), "%s: the results count up to %d" % (what, final), frames=10,
               frame_limit=1200)
    check.equal("%s: the round's score is the best stored" % what, final,
                game.dump["profile"]["highest_socre"])
    replied = game.until(lambda d: d["profile"]["myself_rank"] != 0,
                         "%s: the upload's reply is stored" % what, frames=2, seconds=REPLY_SECONDS)
    return replied["profile"]


def counted_up(final):
    return lambda d: d["menuState"] == "MyScoreMenuState" and e2e.label_texts(d, "ScoreLabel") == [str(final)]


def rank_list_arrived(own_uid, also=lambda rows: True):
    """The rank dialog shows the server's list: the player's own row is marked (and `also` holds)."""
    return lambda d: at_main_menu(d) and bool(d["rankRows"]) and also(d["rankRows"]) and all(
        row["source"] == "list" for row in d["rankRows"]) and any(
        row["self"] and row["name"].endswith(own_uid[-4:]) for row in d["rankRows"])


def check_row(check, what, row, rank, player_uid, score):
    check.equal("%s: rank" % what, rank, int(row["rank"]))
    check.that(row["name"].endswith(player_uid[-4:]), "%s: the name %r ends in the player's last four uid "
               "digits %s" % (what, row["name"], player_uid[-4:]))
    check.equal("%s: score" % what, str(score), row["score"])


def failures_of(log, tag=None):
    """The client's reports of failing requests, of one tag or of any."""
    pattern = re.escape(tag) if tag else ".+"
    return re.findall(r"^W/HttpClient: request %s failed" % pattern, log, re.M)


class Road:
    """The two players' runs against one server, in order; each stage leaves what the next needs."""

    def __init__(self, program, server_program, store, work, check):
        self.program, self.server_program, self.store, self.work = program, server_program, store, work
        self.check = check
        self.uid_a, self.uid_b = uid(ADDRESS_A), uid(ADDRESS_B)
        self.games = []
        self.server = RankServer(server_program, store)

    def launch(self, player, run, clock):
        address = ADDRESS_A if player == "a" else ADDRESS_B
        game = LiveGame(self.program, os.path.join(self.work, player), address, self.server.url(),
                        os.path.join(self.work, "%s%d.log" % (player, run)), clock)
        self.games.append(game)
        return game

    def close(self):
        for game in self.games:
            game.abandon()
        if self.server.process.poll() is None:
            self.server.kill()

    def a_sets_a_best(self):
        """A's weak round; its upload is answered, and the rank dialog shows A's rank."""
        check, started = self.check, time.time()
        a = self.launch("a", 1, CLOCK)
        menu = to_main_menu(a)
        check.equal("A's network address is the one given", ADDRESS_A, menu["profile"]["mac_Adress"])
        # A new player on an empty board: the rows are blank, never examples that pass for players.
        menu = a.step("frames 30")
        check.equal("a new player on an empty board sees blank rows", [("", "", "", False, False)] * 3,
                    [(r["rank"], r["name"], r["score"], r["self"], r["example"]) for r in menu["rankRows"] or []])
        self.score_a, taps = play_round(a, WEAK_ROUND_TAPS)
        check.note("A's round: %d taps, %d points" % (taps, self.score_a))
        if not check.that(self.score_a > 0, "A's round scored (%d)" % self.score_a):
            return False
        profile = results_with_reply(a, check, self.score_a, "A's first round")
        check.equal("A alone: A's rank from the reply", 1, profile["myself_rank"])
        check.equal("A alone: nobody in front", (0, 0),
                    (profile["front_user_rank"], profile["front_topScore"]))
        check.equal("A alone: nobody behind", (0, 0), (profile["later_user_rank"], profile["later_topScore"]))
        check.that(started - 5 <= profile["post_time"] <= time.time() + 5,
                   "the reply's post time is the server's clock (%d)" % profile["post_time"])
        menu = to_main_menu(a)
        # The reply is newer than the list of the launch: its rows, A's own marked with A's board name.
        shown = [(r["rank"], r["name"], r["score"], r["self"]) for r in menu["rankRows"] or []]
        check.that(len(shown) == 3 and menu["rankRows"][0]["source"] in ("upload", "list") and shown[0][0] == "0001" and shown[0][2] == str(self.score_a)
                   and shown[0][3] and shown[0][1].endswith(self.uid_a[-4:]) and shown[1:] == [("", "", "", False)] * 2,
                   "the rank dialog shows A's rank 1, board name and best, then two blank rows: %s" % shown)
        listed = a.until(rank_list_arrived(self.uid_a), "A's rank list arrives", seconds=REPLY_SECONDS)
        rows = listed["rankRows"]
        check_row(check, "A's list, row 1 (A)", rows[0], 1, self.uid_a, self.score_a)
        check.equal("A's list: A's row is A's own", [True, False, False], [r["self"] for r in rows])
        check.equal("A's list: the places nobody holds are blank", [("", "", "")] * 2,
                    [(r["rank"], r["name"], r["score"]) for r in rows[1:]])
        check.equal("A's posted best is confirmed", True, listed["profile"]["post_highest_score_status"])
        a.finish()
        return True

    def b_beats_a(self):
        """B, on a data folder and an address of its own, plays a longer round."""
        check = self.check
        b = self.launch("b", 1, CLOCK)
        to_main_menu(b)
        self.score_b, taps = play_round(b, None)
        check.note("B's round: %d taps, %d points" % (taps, self.score_b))
        if not check.that(self.score_b > self.score_a,
                          "B's longer round beats A (%d > %d)" % (self.score_b, self.score_a)):
            return False
        profile = results_with_reply(b, check, self.score_b, "B's round")
        check.equal("B leads: B's rank from the reply", 1, profile["myself_rank"])
        check.equal("B leads: A next, in the reply", (2, self.score_a),
                    (profile["front_user_rank"], profile["front_topScore"]))
        check.equal("B leads: nobody after A", (0, 0),
                    (profile["later_user_rank"], profile["later_topScore"]))
        to_main_menu(b)
        listed = b.until(rank_list_arrived(self.uid_b), "B's rank list arrives", seconds=REPLY_SECONDS)
        rows = listed["rankRows"]
        check_row(check, "B's list, row 1 (B)", rows[0], 1, self.uid_b, self.score_b)
        check_row(check, "B's list, row 2 (A)", rows[1], 2, self.uid_a, self.score_a)
        check.equal("B's list: B's row is B's own", [True, False, False], [r["self"] for r in rows])
        b.finish()
        return True

    def a_sees_b_above(self):
        """A's next launch posts A's best, and the list that comes back has B above A. Returns A's run,
        still going."""
        check = self.check
        # The list may come before the dialog opens (usual in a window) or after: the rows stay the
        # list's either way, never its names over the ranks the profile caches.
        a = self.launch("a", 2, CLOCK + 3600)
        to_main_menu(a)
        b_first = rank_list_arrived(self.uid_a, lambda rows: rows[0]["name"].endswith(self.uid_b[-4:]))
        rows = a.until(b_first, "A's next rank list shows B first", seconds=REPLY_SECONDS)["rankRows"]
        check_row(check, "A's next list, row 1 (B)", rows[0], 1, self.uid_b, self.score_b)
        check_row(check, "A's next list, row 2 (A)", rows[1], 2, self.uid_a, self.score_a)
        check.equal("A's next list: A's row is A's own", [False, True, False], [r["self"] for r in rows])
        check.that(rows[0]["y"] > rows[1]["y"],
                   "B's row is drawn above A's (y %d over %d)" % (rows[0]["y"], rows[1]["y"]))
        check.equal("no request failed while the server was up", [], failures_of(a.log()))
        return a

    def server_goes_down(self, a):
        """The server is killed in the middle of A's run: the round, its results and the menu go on, the
        new best is kept, and the failing requests are reported once however often they are retried;
        back on its port, the server gets the new best at the next retry."""
        check = self.check
        self.server.kill()
        check.note("the rank server is killed")
        new_best, taps = play_round(a, None)
        check.note("A's round with the server down: %d taps, %d points" % (taps, new_best))
        check.that(new_best > self.score_a,
                   "A's round with the server down is a new best (%d > %d)" % (new_best, self.score_a))
        a.until(counted_up(new_best), "the results count up with the server down", frames=10,
                frame_limit=1200)
        menu = to_main_menu(a)
        check.equal("the menu shows the new best", [str(new_best)], e2e.label_texts(menu, "myTopScoreLabel"))
        # The menu was built anew after the round: its rows are what the profile caches, no list.
        check.equal("the rank dialog shows its three rows", 3, len(menu["rankRows"] or []))

        # Still down, now behind its port: the menu retries the post, and every try fails.
        try:
            dead = DeadPort(self.server.port)
        except OSError as error:
            raise RoadFailed("the dead server's port %d is taken: %s" % (self.server.port, error))
        for _ in range(RETRY_FRAMES // 60):
            a.step("frames 60")
            time.sleep(0.02)  # each try fails on the client's own thread
        time.sleep(0.3)
        menu = a.step("frames 2")
        dead.close()
        check.note("tries while the server was down behind its port: %d" % dead.count)
        check.that(dead.count >= 3, "the menu retried the post while the server was down (%d)" % dead.count)
        check.equal("the new best is kept on the machine", new_best, menu["profile"]["highest_socre"])
        check.equal("the new best still waits to be posted", False,
                    menu["profile"]["post_highest_score_status"])
        log = a.log()
        for tag in ("rank upload", "score post"):
            check.equal("the failing %s is reported once" % tag, 1, len(failures_of(log, tag)))
        check.equal("no request is reported as failing but those two", 2, len(failures_of(log)))

        # Back on its port with the same store: the list after the next retry ranks the new best against
        # B's (of equal bests, who reached it first is above; both share the rank).
        self.server = RankServer(self.server_program, self.store, self.server.port)
        posted = rank_list_arrived(self.uid_a, lambda rows: any(
            r["self"] and r["score"] == str(new_best) for r in rows))
        rows = a.until(posted, "A's rank list after the server is back", seconds=REPLY_SECONDS)["rankRows"]
        order = [(self.uid_a, new_best), (self.uid_b, self.score_b)]
        if new_best <= self.score_b:
            order.reverse()
        second_rank = 1 if new_best == self.score_b else 2
        for place, (player, best) in enumerate(order):
            check_row(check, "the list after the restart, row %d" % (place + 1), rows[place],
                      second_rank if place else 1, player, best)
        check.equal("the new best is confirmed once the server is back", True,
                    a.dump["profile"]["post_highest_score_status"])
        a.press("BtnPalyGame")
        a.until(e2e.showing("btnPalyClicked"), "the prop shop opens after all that", frame_limit=600)
        a.finish()
        log = a.log()
        check.that(re.search(r"^I/HttpClient: request score post works again", log, re.M),
                   "the client says the score post works again")
        check.equal("still no failure reported twice", 2, len(failures_of(log)))


def road(program, server_program, store, work, check):
    stages = Road(program, server_program, store, work, check)
    try:
        if stages.a_sets_a_best() and stages.b_beats_a():
            stages.server_goes_down(stages.a_sees_b_above())
    finally:
        stages.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("server")
    parser.add_argument("--store", choices=("sqlite", "redis"), default="sqlite")
    args = parser.parse_args()
    check = e2e.Checks("the two-player rank road on %s" % args.store)
    work = tempfile.mkdtemp(prefix="glintfall-rank-road-")
    redis = None
    try:
        if args.store == "redis":
            redis = LoopbackRedis(failure=RoadFailed)
            store = redis.url()
        else:
            store = "sqlite:" + os.path.join(work, "scores.db")
        road(args.program, args.server, store, work, check)
    except RoadFailed as failed:
        check.that(False, str(failed))
    finally:
        if redis:
            redis.stop()
        shutil.rmtree(work, ignore_errors=True)
    check.finish()


if __name__ == "__main__":
    main()
