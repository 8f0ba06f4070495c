#!/usr/bin/env python3
"""Drives the real rank server over loopback: the upload and portal endpoints, the size and time
limits, moderation, the rate limit, a restart on the same store, a SIGKILL and a SIGTERM shutdown, and
(on SQLite, held up by a write transaction of the test's own) a slow store: /healthz still answers, a full
store queue gets 503 at once, and SIGTERM finishes the call under way and refuses the queued ones.

Usage: http_test.py PATH_TO_glintfall-rank-server [sqlite|redis]

With `redis` the test starts its own redis-server on a free loopback port (keeping nothing on disk) and
stops it at the end.
"""
import atexit
import http.client
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

from loopback_redis import LoopbackRedis, free_port

BOUND = 20  # seconds any one wait may take before the test gives up

A = "0" * 31 + "a"
B = "0" * 31 + "b"
C = "0" * 31 + "c"
D = "0" * 31 + "d"
TOKEN = "moderation-token-for-the-test-0123456789"


class Server:
    def __init__(self, binary, store, extra=()):
        self.proc = subprocess.Popen(
            [binary, "--listen", "127.0.0.1:0", "--store", store, *extra],
            stderr=subprocess.PIPE, text=True)
        self.log = []
        self.port = None
        ready = threading.Event()

        def pump():
            for line in self.proc.stderr:
                self.log.append(line)
                found = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
                if found:
                    self.port = int(found.group(1))
                    ready.set()
            ready.set()

        self.pump = threading.Thread(target=pump, daemon=True)
        self.pump.start()
        if not ready.wait(BOUND) or self.port is None:
            self.proc.kill()
            raise AssertionError("the server did not start:\n" + "".join(self.log))

    def get(self, target, method="GET", headers=None, connection=None):
        own = connection is None
        connection = connection or http.client.HTTPConnection("127.0.0.1", self.port, timeout=BOUND)
        connection.request(method, target, headers=headers or {})
        response = connection.getresponse()
        body = response.read().decode("utf-8", "replace")
        if own:
            connection.close()
        return response.status, body

    def raw(self, data):
        """Sends raw bytes and returns everything the server answers until it closes."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=BOUND) as s:
            s.sendall(data)
            chunks = []
            while True:
                try:
                    chunk = s.recv(65536)
                except ConnectionResetError:
                    break
                if not chunk:
                    break
                chunks.append(chunk)
            return b"".join(chunks).decode("latin-1")

    def terminate(self):
        self.proc.send_signal(signal.SIGTERM)
        code = self.proc.wait(BOUND)
        self.pump.join(BOUND)  # the log's last lines are read only after the exit
        return code


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    print("ok:", what)


def fields(body):
    return body.split("+")[:-1] if body.endswith("+") else None


def upload(server, uid, score):
    return server.get("/wumble/?uid=%s&topScore=%s&contry=&name=" % (uid, score))


def uid_of(n):
    return "%032x" % n


class Uploads:
    """Uploads sent at once, each on its own connection from its own thread; the answers are collected
    as they come: (status, Retry-After, Connection, body)."""

    def __init__(self, server, uids, score=10):
        self.answers = []
        self.lock = threading.Lock()
        self.threads = [threading.Thread(target=self.one, args=(server, uid, score), daemon=True)
                        for uid in uids]
        for thread in self.threads:
            thread.start()

    def one(self, server, uid, score):
        connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=BOUND)
        try:
            connection.request("GET", "/wumble/?uid=%s&topScore=%d&contry=&name=" % (uid, score))
            response = connection.getresponse()
            answer = (response.status, response.getheader("Retry-After"), response.getheader("Connection"),
                      response.read().decode("utf-8", "replace"))
        except OSError as error:
            answer = (None, None, None, str(error))
        finally:
            connection.close()
        with self.lock:
            self.answers.append(answer)

    def wait(self):
        for thread in self.threads:
            thread.join(BOUND)
        return list(self.answers)


def hold_store(path):
    """A write transaction on the server's SQLite file: every store write waits until it ends."""
    holder = sqlite3.connect(path, isolation_level=None, timeout=BOUND)
    holder.execute("BEGIN IMMEDIATE")
    return holder


def slow_store(binary, path):
    # One store thread and room for two waiting: three uploads fill the queue while the file is held.
    server = Server(binary, "sqlite:" + path, ["--uid-rate", "0", "--address-rate", "0",
                                               "--store-threads", "1", "--store-queue", "2"])
    try:
        holder = hold_store(path)
        waiting = Uploads(server, [uid_of(n) for n in range(1, 4)])
        time.sleep(0.3)  # ordering only: the three are queued before the next requests
        started = time.monotonic()
        check(server.get("/healthz") == (200, "ok\n"), "health answers while the store is held up")
        refused = Uploads(server, [uid_of(4)]).wait()
        check(len(refused) == 1 and refused[0][0] == 503 and refused[0][1] == "1" and "<" not in refused[0][3],
              "an upload beyond the full store queue gets 503 with Retry-After")
        held_for = time.monotonic() - started
        check(waiting.answers == [], "the queued uploads wait for the store (%.2f s for the above)" % held_for)
        holder.execute("COMMIT")
        holder.close()
        answers = waiting.wait()
        check(len(answers) == 3 and all(a[0] == 200 and len(fields(a[3]) or []) == 13 for a in answers),
              "the queued uploads are answered once the store is free")
        check(upload(server, uid_of(4), 10)[0] == 200, "the refused upload succeeds when sent again")
    finally:
        code = server.terminate()
    check(code == 0, "the server stops cleanly after a slow store")

    # SIGTERM while the store is held up: the call under way finishes, the queued ones are refused.
    server = Server(binary, "sqlite:" + path, ["--uid-rate", "0", "--address-rate", "0",
                                               "--store-threads", "1", "--store-queue", "8"])
    holder = hold_store(path)
    uploads = Uploads(server, [uid_of(n) for n in range(10, 14)], score=20)
    time.sleep(0.3)  # ordering only: all four reach the store queue before the signal
    started = time.monotonic()
    server.proc.send_signal(signal.SIGTERM)
    time.sleep(0.3)  # ordering only: the signal is handled while the store is still held up
    holder.execute("COMMIT")
    holder.close()
    code = server.proc.wait(BOUND)
    server.pump.join(BOUND)
    took = time.monotonic() - started
    answers = sorted(uploads.wait(), key=lambda a: a[0] or 0)
    statuses = [a[0] for a in answers]
    check(statuses == [200, 503, 503, 503] and all(a[2] == "close" and a[1] == "1" for a in answers[1:]),
          "at SIGTERM the store call under way is answered and the queued ones get 503 and a close")
    check(code == 0 and took < 5 and not any("grace period" in line for line in server.log),
          "SIGTERM behind a held-up store exits 0 within the grace period (%.2f s)" % took)


def shutdown_under_load(binary, store):
    server = Server(binary, store, ["--uid-rate", "0", "--address-rate", "0"])
    stop = threading.Event()
    counts = {"ok": 0, "refused": 0}
    lock = threading.Lock()

    def load(first):
        n = first
        while not stop.is_set():
            connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=BOUND)
            try:
                while not stop.is_set():
                    n += 1
                    connection.request("GET", "/wumble/?uid=%s&topScore=%d&contry=&name=" % (uid_of(n), n))
                    response = connection.getresponse()
                    response.read()
                    with lock:
                        counts["ok" if response.status == 200 else "refused"] += 1
                    if response.getheader("Connection") == "close":
                        break
            except OSError:
                return  # the server has closed: the shutdown is under way
            finally:
                connection.close()

    clients = [threading.Thread(target=load, args=(1000000 * (i + 1),), daemon=True) for i in range(48)]
    for client in clients:
        client.start()
    time.sleep(1.5)
    started = time.monotonic()
    server.proc.send_signal(signal.SIGTERM)
    code = server.proc.wait(BOUND)
    server.pump.join(BOUND)
    took = time.monotonic() - started
    stop.set()
    for client in clients:
        client.join(BOUND)
    check(counts["ok"] > 100, "the load was real (%d uploads answered)" % counts["ok"])
    check(code == 0 and took < 5 and any("stopped" in line for line in server.log) and
          not any("grace period" in line for line in server.log),
          "SIGTERM under load exits 0 within the grace period (%.2f s)" % took)


def redis_login(binary, redis, work):
    """A Redis that asks for a login: the password comes from a file and never shows in the log."""
    password = "redis-password-for-the-test-9876"
    check(redis.command("ACL", "SETUSER", "ranks", "on", ">" + password, "~*", "+@all") == "+OK",
          "Redis has a user for the login")
    password_file = os.path.join(work, "redis-password")
    with open(password_file, "w") as f:
        f.write(password + "\n")
    server = Server(binary, redis.url(), ["--redis-user", "ranks", "--redis-password-file", password_file])
    try:
        check(server.get("/healthz")[0] == 200 and upload(server, uid_of(77), 40)[0] == 200,
              "the server logs in to Redis as the user and serves")
    finally:
        code = server.terminate()
    check(code == 0 and any("as user ranks" in line for line in server.log) and
          not any(password in line for line in server.log), "the login is logged without its password")
    wrong_file = os.path.join(work, "wrong-password")
    with open(wrong_file, "w") as f:
        f.write("not-the-password\n")
    for password_file, code, reason in ((wrong_file, 1, "refused the login of user ranks"),
                                        (os.path.join(work, "none"), 2, "cannot read the Redis password file")):
        refused = subprocess.run([binary, "--listen", "127.0.0.1:0", "--store", redis.url(), "--redis-user",
                                  "ranks", "--redis-password-file", password_file],
                                 stderr=subprocess.PIPE, text=True, timeout=BOUND)
        check(refused.returncode == code and reason in refused.stderr and "not-the-password" not in refused.stderr,
              "the server stops with %d and a reason: %s" % (code, reason))


def main(binary, kind):
    work = tempfile.mkdtemp(prefix="rank-http-")
    atexit.register(shutil.rmtree, work, True)
    if kind == "redis":
        redis = LoopbackRedis(bound=BOUND)
        atexit.register(redis.stop)
        store = redis.url()
        # Nothing listens there: the server must say so and exit with 1, not serve without a board.
        refused = subprocess.run([binary, "--listen", "127.0.0.1:0", "--store",
                                  "redis://127.0.0.1:%d" % free_port()],
                                 stderr=subprocess.PIPE, text=True, timeout=BOUND)
        check(refused.returncode == 1 and "cannot reach Redis" in refused.stderr,
              "an unreachable Redis stops the server with 1 and a reason")
    else:
        store = "sqlite:" + os.path.join(work, "scores.db")
    token_file = os.path.join(work, "token")
    with open(token_file, "w") as f:
        f.write(TOKEN + "\n")

    server = Server(binary, store, ["--admin-token-file", token_file, "--read-timeout-ms", "700",
                                    "--uid-rate", "0", "--address-rate", "0"])
    try:
        check(server.get("/healthz") == (200, "ok\n"), "health answers ok")

        status, body = upload(server, A, 500)
        reply = fields(body)
        check(status == 200 and reply is not None and len(reply) == 13, "the upload answers 13 fields")
        check(reply[4] == "1", "the first player leads")
        status, body = upload(server, B, 900)
        check(fields(body)[4] == "1", "a higher score leads")
        status, body = upload(server, A, 100)
        reply = fields(body)
        check(reply[4] == "2" and reply[3] == "500" and reply[0] == "1" and reply[1] == "900",
              "a lower score keeps the best; the player above is told")
        check(server.get("/portal/score?uid=%s&score=700" % C)[0] == 200, "the host's score post is stored")

        # Keep-alive: two requests on one connection.
        connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=BOUND)
        first = server.get("/portal/ranklist?uid=" + A, connection=connection)
        second = server.get("/healthz", connection=connection)
        connection.close()
        check(first[0] == 200 and "<key>RankInfos</key>" in first[1] and second[0] == 200,
              "one connection carries two requests")
        check(first[1].count("<key>isSelf</key><string>1</string>") == 1, "the rank list marks the player once")

        bad = [
            "/wumble/?uid=%s&topScore=-1&contry=&name=" % A,
            "/wumble/?uid=%s&topScore=12x&contry=&name=" % A,
            "/wumble/?uid=%s&topScore=99999999999&contry=&name=" % A,
            "/wumble/?uid=%s&contry=&name=" % A,
            "/wumble/?uid=%s&topScore=5" % A.upper(),
            "/portal/score?uid=%3Cb%3E&score=5",
        ]
        for target in bad:
            status, body = server.get(target)
            check(status == 400 and "<" not in body and "%3C" not in body, "400 for " + target)
        check(fields(upload(server, A, 1)[1])[3] == "500", "bad input changed nothing")

        answer = server.raw(b"GET /" + b"a" * 5000 + b" HTTP/1.1\r\nHost: x\r\n\r\n")
        check(answer.startswith("HTTP/1.1 414"), "an oversize request line gets 414")
        answer = server.raw(b"GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: " + b"b" * 12000 + b"\r\n\r\n")
        check(answer.startswith("HTTP/1.1 431"), "oversize header fields get 431")

        # A client that never finishes its request is cut off by the read timeout.
        with socket.create_connection(("127.0.0.1", server.port), timeout=BOUND) as s:
            s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n")
            check(s.recv(1024) == b"", "a slow client is closed after the read timeout")

        target = "/admin/remove?uid=" + C
        check(server.get(target, "POST")[0] == 401, "removal without a token gets 401")
        check(server.get(target, "POST", {"Authorization": "Bearer wrong"})[0] == 401,
              "removal with a wrong token gets 401")
        check(server.get("/portal/ranklist?uid=" + C)[1].count("<string>700</string>") == 1,
              "a refused removal changed nothing")
        check(server.get(target, "POST", {"Authorization": "Bearer " + TOKEN})[0] == 200,
              "removal with the right token succeeds")
        check("<string>700</string>" not in server.get("/portal/ranklist?uid=" + C)[1], "the score is gone")
        check(not any(TOKEN in line for line in server.log), "the token is never logged")
    finally:
        code = server.terminate()
    check(code == 0 and any("stopped" in line for line in server.log), "SIGTERM stops the server cleanly")

    # An answered upload is in the store before its answer leaves: SIGKILL right after it loses nothing.
    server = Server(binary, store, ["--uid-rate", "0", "--address-rate", "0"])
    check(fields(upload(server, D, 50)[1])[3] == "50", "an upload is answered")
    server.proc.kill()
    server.proc.wait(BOUND)
    server = Server(binary, store, ["--uid-rate", "0", "--address-rate", "0"])
    reply = fields(upload(server, D, 1)[1])
    check(reply[3] == "50" and reply[4] == "3", "an answered upload survives SIGKILL of the server")
    server.terminate()

    # A long read timeout: the shutdown must not wait for an idle keep-alive connection.
    server = Server(binary, store, ["--read-timeout-ms", "600000", "--uid-rate", "2", "--max-score", "1000"])
    idle = socket.create_connection(("127.0.0.1", server.port), timeout=BOUND)
    try:
        status, body = upload(server, A, 10)
        reply = fields(body)
        check(reply[3] == "500" and reply[4] == "2", "a restart keeps the scores and ranks")
        status, body = upload(server, B, 1001)
        check(status == 400 and "highest" in body, "a score above the configured bound gets 400")
        check(upload(server, A, 10)[0] == 200, "the second upload of a minute passes")
        status, body = upload(server, A, 10)
        check(status == 429 and "<" not in body, "the third upload of a minute gets 429")

        # A request that has begun to arrive when the signal comes is still answered.
        begun = socket.create_connection(("127.0.0.1", server.port), timeout=BOUND)
        begun.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n")
        time.sleep(0.3)  # ordering only: the partial request is read before the signal
        server.proc.send_signal(signal.SIGTERM)
        time.sleep(0.3)  # ordering only: the signal is handled before the request completes
        begun.sendall(b"\r\n")
        answer = begun.recv(4096).decode("latin-1")
        begun.close()
        check(answer.startswith("HTTP/1.1 200"), "a request under way at SIGTERM is answered")
    finally:
        if server.proc.poll() is None:
            server.proc.send_signal(signal.SIGTERM)
        code = server.proc.wait(BOUND)
        server.pump.join(BOUND)
        idle.close()
    check(code == 0 and not any("grace period" in line for line in server.log),
          "SIGTERM with an idle connection open stops the server without waiting it out")

    shutdown_under_load(binary, store)
    if kind == "redis":
        redis_login(binary, redis, work)
    if kind == "sqlite":
        slow_store(binary, os.path.join(work, "slow.db"))
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] not in ("sqlite", "redis")):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else "sqlite"))
