#!/usr/bin/env python3
"""No acknowledged upload is lost when the rank server is killed with SIGKILL at any moment.

The server runs on one SQLite file, again and again. Each run is loaded by uploaders (threads, each
with a keep-alive connection of its own) that send the game's upload for players drawn from a small
pool, with scores that keep rising, so that most uploads raise a stored best. An upload counts as
acknowledged when its 200 reply has arrived whole: the reply's field 3 is the player's best as the
server stored it, and the server answers only after its commit. Then the server is killed with SIGKILL:
most kills land at a random moment of the load, some during start-up, while the store is being opened.

After every kill the server starts again on the same file, must come up, and for every player that was
ever acknowledged the stored best (read back through /portal/ranklist) must be
- at least the best an acknowledged reply stated (nothing acknowledged is lost), and
- at most the highest score ever sent for that player (nothing is invented).
The restarted server must log no error or warning. At the end the server is stopped with SIGTERM, must exit with 0, and SQLite's integrity_check must pass.

Kill moments, players and scores come from one seed, printed first; --seed replays the same choices (a
kill lands wherever the server is at that instant, so a replay lands near the original, not on it).

Usage: kill_test.py PATH_TO_glintfall-rank-server [--kills N] [--seed S] [--uploaders N] [--players N]
                    [--work DIR]
"""
import argparse
import http.client
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

BOUND = 20  # seconds any one wait may take before the test gives up
SCORE = re.compile(r"<key>score</key><string>([^<]*)</string>")


class Server:
    def __init__(self, binary, store, threads):
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            [binary, "--listen", "127.0.0.1:0", "--store", "sqlite:" + store, "--threads", str(threads),
             "--uid-rate", "0", "--address-rate", "0"],
            stderr=subprocess.PIPE, text=True)
        self.log = []
        self.port = None
        self.ready = threading.Event()
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for line in self.proc.stderr:
            self.log.append(line)
            found = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
            if found:
                self.port = int(found.group(1))
                self.ready.set()
        self.ready.set()

    def wait_ready(self):
        if not self.ready.wait(BOUND) or self.port is None:
            self.proc.kill()
            raise AssertionError("the server did not start:\n" + "".join(self.log))

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(BOUND)


class Ledger:
    """What the uploaders sent and what the server acknowledged, per player, over all runs."""

    def __init__(self):
        self.lock = threading.Lock()
        self.sent = {}  # uid -> highest score ever sent
        self.acked = {}  # uid -> highest best an acknowledged reply stated
        self.acks = 0

    def will_send(self, uid, score):
        with self.lock:
            self.sent[uid] = max(self.sent.get(uid, -1), score)

    def acknowledged(self, uid, best):
        with self.lock:
            self.acked[uid] = max(self.acked.get(uid, -1), best)
            self.acks += 1


def uploader(port, uids, ledger, rng, floor, stop, faults):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=BOUND)
    try:
        while not stop.is_set():
            uid = rng.choice(uids)
            score = floor() + rng.randrange(1000)
            ledger.will_send(uid, score)
            try:
                connection.request("GET", "/wumble/?uid=%s&topScore=%d&contry=&name=" % (uid, score))
                response = connection.getresponse()
                body = response.read().decode("latin-1")
            except (OSError, http.client.HTTPException):
                return  # the server is gone: this upload's outcome is unknown, so it is not counted
            fields = body.split("+")
            if response.status != 200 or len(fields) != 14 or fields[-1] != "":
                faults.append("an upload of %d for %s got %d %r" % (score, uid, response.status, body[:80]))
                return
            best = int(fields[3])
            if best < score:
                faults.append("the reply to an upload of %d for %s states a best of %d" % (score, uid, best))
            ledger.acknowledged(uid, best)
    finally:
        connection.close()


def stored_best(port, uids):
    """Each player's best as the server reads it back, or None for a player it does not have."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=BOUND)
    found = {}
    try:
        for uid in uids:
            connection.request("GET", "/portal/ranklist?uid=" + uid)
            response = connection.getresponse()
            body = response.read().decode("utf-8")
            if response.status != 200:
                raise AssertionError("the rank list for %s answered %d: %s" % (uid, response.status, body))
            own = [entry for entry in body.split("<dict>") if "<key>isSelf</key><string>1</string>" in entry]
            found[uid] = int(SCORE.search(own[0]).group(1)) if own else None
    finally:
        connection.close()
    return found


def check_board(port, ledger, cycle):
    uids = sorted(ledger.acked)
    parts = [uids[i::4] for i in range(4)]
    results = [{} for _ in parts]
    errors = []

    def read(i):
        try:
            results[i] = stored_best(port, parts[i])
        except Exception as error:  # noqa: BLE001 - reported below with the cycle
            errors.append(repr(error))

    readers = [threading.Thread(target=read, args=(i,)) for i in range(len(parts))]
    for reader in readers:
        reader.start()
    for reader in readers:
        reader.join(BOUND * 3)
    if errors:
        raise AssertionError("cycle %d: reading the board back failed: %s" % (cycle, errors[0]))
    lost = []
    for part in results:
        for uid, best in part.items():
            acked, sent = ledger.acked[uid], ledger.sent[uid]
            if best is None or best < acked:
                lost.append("%s: acknowledged %d, stored %s" % (uid, acked, best))
            elif best > sent:
                lost.append("%s: stored %d, but no more than %d was ever sent" % (uid, best, sent))
    if lost:
        raise AssertionError("cycle %d: %d players wrong after the restart, e.g. %s"
                             % (cycle, len(lost), "; ".join(lost[:5])))
    return len(uids)


def main():
    live = []
    # Stopped from outside (a test timeout, a Ctrl-C): the finally below still ends the server.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("kill_test: stopped by SIGTERM"))
    try:
        return run(live)
    finally:
        # A failure must not leave a server behind (it would also hold the test's output pipe open).
        for server in live:
            if server.proc.poll() is None:
                server.proc.kill()
                server.proc.wait(BOUND)


def run(live):
    parser = argparse.ArgumentParser()
    parser.add_argument("server")
    parser.add_argument("--kills", type=int, default=8)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--uploaders", type=int, default=8)
    parser.add_argument("--players", type=int, default=3000)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(2 ** 32)
    print("seed", seed, flush=True)
    rng = random.Random(seed)

    work = args.work or tempfile.mkdtemp(prefix="rank-kill-")
    os.makedirs(work, exist_ok=True)
    print("work folder", work, "(kept when the test fails)", flush=True)
    store = os.path.join(work, "scores.db")
    uids = ["%032x" % rng.getrandbits(128) for _ in range(args.players)]
    ledger = Ledger()
    started = time.monotonic()
    # Scores rise with the time since the start, so that later uploads raise the bests earlier ones set.
    floor = lambda: int((time.monotonic() - started) * 1000)  # noqa: E731
    kills_at_start = 0
    startup = 0.01  # seconds from the start to listening, measured on every start that is let run

    for cycle in range(args.kills + 1):
        server = Server(args.server, store, threads=rng.choice((1, 2, 4)))
        live[:] = [server]
        last = cycle == args.kills
        if not last and rng.random() < 0.2:
            # Before it listens: while it opens the file, recovers its log and prepares its statements.
            # How long that takes is known from the last start that was let run.
            moment = rng.uniform(0, startup)
            time.sleep(moment)
            server.kill()
            kills_at_start += 1
            print("cycle %d: killed %.0f ms after its start (%s)"
                  % (cycle, moment * 1000, "listening" if server.port else "starting"), flush=True)
            continue
        server.wait_ready()
        startup = time.monotonic() - server.started
        checked = check_board(server.port, ledger, cycle) if ledger.acked else 0
        complaints = [line for line in server.log if line.startswith(("E/", "W/"))]
        if complaints:
            raise AssertionError("cycle %d: the restart complained: %s" % (cycle, complaints[0].rstrip()))
        if last:
            break
        stop = threading.Event()
        faults = []
        threads = [threading.Thread(target=uploader,
                                    args=(server.port, uids, ledger, random.Random(rng.random()), floor, stop,
                                          faults))
                   for _ in range(args.uploaders)]
        before = ledger.acks
        for thread in threads:
            thread.start()
        time.sleep(rng.uniform(0.05, 1.5))
        server.kill()
        stop.set()
        for thread in threads:
            thread.join(BOUND)
        if faults:
            raise AssertionError("cycle %d: %s" % (cycle, faults[0]))
        print("cycle %d: %d players checked, %d uploads acknowledged before the kill"
              % (cycle, checked, ledger.acks - before), flush=True)

    server.proc.send_signal(signal.SIGTERM)
    code = server.proc.wait(BOUND)
    if code != 0:
        raise AssertionError("SIGTERM: the server exited with %d:\n%s" % (code, "".join(server.log)))
    db = sqlite3.connect(store)
    integrity = db.execute("PRAGMA integrity_check").fetchall()
    db.close()
    if integrity != [("ok",)]:
        raise AssertionError("integrity_check: %s" % integrity)
    print("ok: %d kills (%d during a start), %d uploads acknowledged, %d players checked after each restart "
          "held every acknowledged best; integrity_check ok; %.1f s"
          % (args.kills, kills_at_start, ledger.acks, len(ledger.acked), time.monotonic() - started))
    if not args.work:
        shutil.rmtree(work, True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
