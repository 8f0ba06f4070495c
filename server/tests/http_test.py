#!/usr/bin/env python3
"""Drives the real rank server over loopback: the upload and portal endpoints, the size and time
limits, moderation, the rate limit, a restart on the same store, a SIGKILL and a SIGTERM shutdown.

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
import subprocess
import sys
import tempfile
import threading
import time

BOUND = 20  # seconds any one wait may take before the test gives up

A = "0" * 31 + "a"
B = "0" * 31 + "b"
C = "0" * 31 + "c"
D = "0" * 31 + "d"
TOKEN = "moderation-token-for-the-test-0123456789"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Redis:
    def __init__(self):
        self.port = free_port()
        self.proc = subprocess.Popen(
            ["redis-server", "--port", str(self.port), "--bind", "127.0.0.1", "--save", "",
             "--appendonly", "no", "--loglevel", "warning"], stdout=subprocess.DEVNULL)
        give_up = time.monotonic() + 10
        while time.monotonic() < give_up:
            if self.proc.poll() is not None:
                raise AssertionError("redis-server exited at start")
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1) as s:
                    s.sendall(b"PING\r\n")
                    if s.recv(64).startswith(b"+PONG"):
                        return
            except OSError:
                pass
            time.sleep(0.02)
        self.stop()
        raise AssertionError("redis-server did not answer PING within 10 s")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(BOUND)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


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

        threading.Thread(target=pump, daemon=True).start()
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
        return code


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    print("ok:", what)


def fields(body):
    return body.split("+")[:-1] if body.endswith("+") else None


def upload(server, uid, score):
    return server.get("/wumble/?uid=%s&topScore=%s&contry=&name=" % (uid, score))


def main(binary, kind):
    work = tempfile.mkdtemp(prefix="rank-http-")
    atexit.register(shutil.rmtree, work, True)
    if kind == "redis":
        redis = Redis()
        atexit.register(redis.stop)
        store = "redis://127.0.0.1:%d" % redis.port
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
        idle.close()
    check(code == 0 and not any("grace period" in line for line in server.log),
          "SIGTERM with an idle connection open stops the server without waiting it out")
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] not in ("sqlite", "redis")):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else "sqlite"))
