"""A redis-server of a test's own on a free loopback port, keeping nothing on disk, for the tests that
drive the rank server over HTTP on its Redis store."""
import socket
import subprocess
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class LoopbackRedis:
    """Started and answering PING when made; `failure` is the exception the caller's test reports."""

    def __init__(self, failure=AssertionError, bound=10):
        self.bound = bound
        self.port = free_port()
        self.process = subprocess.Popen(
            ["redis-server", "--port", str(self.port), "--bind", "127.0.0.1", "--save", "",
             "--appendonly", "no", "--loglevel", "warning"], stdout=subprocess.DEVNULL)
        give_up = time.monotonic() + 10
        while time.monotonic() < give_up:
            if self.process.poll() is not None:
                raise failure("redis-server exited at start")
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1) as s:
                    s.sendall(b"PING\r\n")
                    if s.recv(64).startswith(b"+PONG"):
                        return
            except OSError:
                pass
            time.sleep(0.02)
        self.stop()
        raise failure("redis-server did not answer PING within 10 s")

    def command(self, *args):
        """One command on a connection of its own; the first line of the reply, as text."""
        request = b"*%d\r\n" % len(args) + b"".join(
            b"$%d\r\n%s\r\n" % (len(a.encode()), a.encode()) for a in args)
        with socket.create_connection(("127.0.0.1", self.port), timeout=self.bound) as s:
            s.sendall(request)
            return s.recv(4096).decode("latin-1").split("\r\n")[0]

    def url(self):
        return "redis://127.0.0.1:%d" % self.port

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(self.bound)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
