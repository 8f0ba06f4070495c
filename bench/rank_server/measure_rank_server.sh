#!/usr/bin/env bash
# Measures the rank server under the game's uploads and prints one Markdown table beside its yardsticks:
#   the server on its SQLite store and (when the build has it) on its Redis store, loaded by wrk with
#     bench/rank_server/uploads.lua (each request the upload of another player, over 1,000,000 uids),
#     each store starting empty;
#   the server on a SQLite store that already holds a board of MEASURE_BOARD players (default 1,000,000;
#     0 leaves these rows out), since what an upload costs there depends on the board's size;
#   hello_beast, the same library and threading answering "hello" (the HTTP floor);
#   hello_httplib, the other candidate library, with a pool of as many threads as the server has and
#     with a pool of a thread a connection;
#   redis-benchmark's ZADD against a bare redis-server (what one sorted-set write a request costs).
# Each at 64 and at 1,000 keep-alive connections, every run on a fresh process and a fresh store. After
# each server run: its resident memory, the players on the board and, for SQLite, the file's size once
# the server has been stopped with SIGTERM (which also checks the shutdown under load); for Redis, the
# memory the store's redis-server grew by.
#
#   bench/rank_server/measure_rank_server.sh BUILD_DIR
#
# Builds nothing: BUILD_DIR must hold server/glintfall-rank-server, bench/hello_beast and
# bench/hello_httplib (cmake --build BUILD_DIR --target glintfall-rank-server hello_beast hello_httplib).
# Needs wrk, redis-server and redis-benchmark (scripts/setup-deps installs them).
#
# MEASURE_CORES=N (default: 9, or fewer if the machine has fewer; at least 3) is how many CPUs the run
# uses: the first runs every redis-server (single-threaded) alone, half of the others the servers (each
# with that many threads), the other half the load (wrk and redis-benchmark with that many threads), so
# none of them compete for a core.
# MEASURE_SECONDS=S (default 10) is each wrk run's length. wrk counts a request not answered within
# its 2 s timeout as a timeout. Takes about MEASURE_SECONDS x 16 seconds, and some 30 s more to fill
# the board.
# MEASURE_ONLY=LIST (comma-separated, from sqlite, board, redis, hello, zadd; default all) runs only those
# rows, for a quick look at one store while it is being worked on. MEASURE_SERVER_ARGS="…" adds options to
# every run of the rank server (--store-threads 16, say). MEASURE_PAIRS=N (default 0) then measures the
# Redis store and ZADD side by side N more times, one right after the other, and prints each run's share
# of ZADD's rate in a second table (a run of both takes about 4 x MEASURE_SECONDS + 10 s).
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for binary in "$build/server/glintfall-rank-server" "$build/bench/hello_beast" "$build/bench/hello_httplib"; do
    if [[ ! -x $binary ]]; then
        echo "$0: $binary is missing; build it first (targets glintfall-rank-server hello_beast hello_httplib)" >&2
        exit 2
    fi
done
for tool in wrk redis-server redis-benchmark redis-cli taskset python3; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is needed (scripts/setup-deps)" >&2; exit 2; }
done

# 1,000 connections on each side, plus the server's files: more than the usual 1,024 descriptors.
hard=$(ulimit -Hn)
want=8192
if [[ $hard != unlimited && $hard -lt $want ]]; then want=$hard; fi
ulimit -n "$want"
if [[ $(ulimit -n) -lt 2200 ]]; then
    echo "$0: 1,000 connections need at least 2,200 descriptors; ulimit -Hn is $hard" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/glintfall-rank-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$build" "$here/uploads.lua" "$work" "${MEASURE_CORES:-9}" "${MEASURE_SECONDS:-10}" \
    "${MEASURE_BOARD:-1000000}" <<'PYTHON'
import os, re, shutil, signal, socket, sqlite3, subprocess, sys, time

build, script, work = sys.argv[1], sys.argv[2], sys.argv[3]
cores, seconds, BOARD = int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
available = sorted(os.sched_getaffinity(0))
cores = max(3, min(cores, len(available)))
if cores > len(available):
    sys.exit("measure: at least 3 CPUs are needed (one for redis-server, one for the server, one for the load)")
# redis-server gets a CPU of its own, as a Redis of a deployment has its own machine or core: sharing the
# server's CPUs, its one thread is preempted mid-script by the server's threads, and the store row would
# measure that instead of the store. The ZADD yardstick runs on the same CPU.
redis_cpus = str(available[0])
half = (cores - 1) // 2
server_cpus = ",".join(str(c) for c in available[1:1 + half])
load_cpus = ",".join(str(c) for c in available[1 + half:1 + 2 * half])
SERVER = os.path.join(build, "server", "glintfall-rank-server")
BEAST = os.path.join(build, "bench", "hello_beast")
HTTPLIB = os.path.join(build, "bench", "hello_httplib")
CONNECTIONS = (64, 1000)
EXTRA = os.environ.get("MEASURE_SERVER_ARGS", "").split()
PLAYERS = 1000000
PAIRS = int(os.environ.get("MEASURE_PAIRS", "0"))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_listening(command, log_path):
    """Starts a program that logs "listening on 127.0.0.1:PORT"; returns (process, port)."""
    log = open(log_path, "w+")
    proc = subprocess.Popen(["taskset", "-c", server_cpus] + command, stdout=log, stderr=log)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        log.seek(0)
        found = re.search(r"listening on 127\.0\.0\.1:(\d+)", log.read())
        if found:
            return proc, int(found.group(1))
        if proc.poll() is not None:
            break
        time.sleep(0.02)
    if proc.poll() is None:
        proc.kill()
        proc.wait()
    log.seek(0)
    return None, log.read().strip()


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
    try:
        return proc.wait(15)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return "killed after 15 s"


def start_redis(name):
    port = free_port()
    proc = subprocess.Popen(["taskset", "-c", redis_cpus, "redis-server", "--port", str(port), "--bind",
                             "127.0.0.1", "--save", "", "--appendonly", "no", "--dir", work,
                             "--maxclients", "4000", "--logfile", os.path.join(work, name + ".log")],
                            stdout=subprocess.DEVNULL)
    for _ in range(500):
        if subprocess.run(["redis-cli", "-p", str(port), "ping"], capture_output=True, text=True).stdout.strip() == "PONG":
            return proc, port
        time.sleep(0.02)
    proc.kill()
    sys.exit("measure: redis-server did not start")


def redis_memory(port):
    info = subprocess.run(["redis-cli", "-p", str(port), "info", "memory"], capture_output=True, text=True).stdout
    return int(re.search(r"used_memory:(\d+)", info).group(1))


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        text = status.read()
    return int(re.search(r"VmRSS:\s+(\d+)", text).group(1)), int(re.search(r"VmHWM:\s+(\d+)", text).group(1))


def wrk(port, connections):
    command = ["taskset", "-c", load_cpus, "wrk", "-t", str(half), "-c", str(connections), "-d", "%ds" % seconds,
               "--timeout", "2s", "-s", script, "http://127.0.0.1:%d" % port, "--", str(half), str(PLAYERS)]
    out = subprocess.run(command, capture_output=True, text=True, timeout=seconds + 60)
    found = re.search(r"RESULT (.*)", out.stdout)
    if not found:
        sys.exit("measure: wrk gave no result:\n" + out.stdout + out.stderr)
    values = dict(item.split("=") for item in found.group(1).split())
    return {
        "rate": int(values["requests"]) / float(values["seconds"]),
        "p50": int(values["p50_us"]) / 1000.0,
        "p99": int(values["p99_us"]) / 1000.0,
        "errors": {k: int(values[k]) for k in ("connect", "read", "write", "status", "timeout")},
    }


def players_on_board(port):
    """Field 6 of an upload's reply is the number of players; one more upload (score 0) reads it."""
    with socket.create_connection(("127.0.0.1", port), timeout=120) as s:
        s.sendall(b"GET /wumble/?uid=" + b"f" * 32 + b"&topScore=0&contry=&name= HTTP/1.1\r\nHost: b\r\n"
                  b"Connection: close\r\n\r\n")
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    body = data.split(b"\r\n\r\n", 1)[1].decode()
    return int(body.split("+")[6]) - 1  # less the reading upload's own player


rows = []
notes = []


def describe_errors(errors):
    total = sum(errors.values())
    if total == 0:
        return "0"
    return "%d (%s)" % (total, ", ".join("%s %d" % (k, v) for k, v in errors.items() if v))


def queue_ms(connections, rate):
    """The latency a closed loop of this many connections must see at this throughput."""
    return connections / rate * 1000.0 if rate > 0 else float("inf")


def add_row(subject, connections, result, memory=""):
    rows.append("| %s | %d | %d | %.2f | %.2f | %.2f | %s | %s |" % (
        subject, connections, round(result["rate"]), result["p50"], result["p99"],
        queue_ms(connections, result["rate"]), describe_errors(result["errors"]), memory))


def measure_server(name, store_for):
    for connections in CONNECTIONS:
        store, redis = store_for(connections)
        before = redis_memory(redis[1]) if redis else 0
        proc, port = start_listening([SERVER, "--listen", "127.0.0.1:0", "--store", store, "--threads", str(half),
                                      "--uid-rate", "0", "--address-rate", "0"] + EXTRA,
                                     os.path.join(work, "%s-%d.log" % (name, connections)))
        if proc is None:
            if redis:
                stop(redis[0])
            return port  # the server's complaint
        result = wrk(port, connections)
        rss, hwm = rss_kib(proc.pid)
        memory = "RSS %.1f MiB (peak %.1f)" % (rss / 1024.0, hwm / 1024.0)
        if redis:
            players = players_on_board(port)
            grown = redis_memory(redis[1]) - before
            memory += "; redis-server +%.1f MiB" % (grown / 1048576.0)
            notes.append("%s, %d connections: %d players; the store's redis-server grew by %.0f bytes a player, "
                         "%.0f MiB a million" % (name, connections, players, grown / max(players, 1),
                                                 grown / max(players, 1)))
        stopping = time.monotonic()
        code = stop(proc)
        stopped = time.monotonic() - stopping
        if code != 0 or stopped > 1:
            notes.append("%s, %d connections: SIGTERM after the run: exit %s after %.1f s" % (name, connections, code, stopped))
        if redis:
            stop(redis[0])
        else:
            path = store[len("sqlite:"):]
            # Read from the closed file: a server still working through the requests the load left
            # behind (each connection's last one) could take minutes to answer one more.
            db = sqlite3.connect(path)
            players = db.execute("SELECT COUNT(*) FROM scores").fetchone()[0]
            db.close()
            size = sum(os.path.getsize(path + suffix) for suffix in ("", "-wal") if os.path.exists(path + suffix))
            notes.append("%s, %d connections: %d players; the file is %.1f MiB after SIGTERM, %.0f bytes a player, "
                         "%.0f MiB a million" % (name, connections, players, size / 1048576.0,
                                                 size / max(players, 1), size / max(players, 1)))
        add_row(name, connections, result, memory)
    return None


def sqlite_store(connections):
    return "sqlite:" + os.path.join(work, "scores-%d.db" % connections), None


def filled_sqlite_store(connections):
    """A copy of one file that holds a board of BOARD players before the run starts. The server makes
    the file (its own schema); the players are written straight into its table, since uploading a
    million of them through the server would take longer than the whole measurement."""
    template = os.path.join(work, "board.db")
    if not os.path.exists(template):
        proc, port = start_listening([SERVER, "--listen", "127.0.0.1:0", "--store", "sqlite:" + template],
                                     os.path.join(work, "board.log"))
        if proc is None:
            sys.exit("measure: the server did not make the board's file: %s" % port)
        stop(proc)
        import random
        rng = random.Random(1)
        now = int(time.time())
        db = sqlite3.connect(template)
        db.executemany("INSERT INTO scores (uid, score, seq, reached_at) VALUES (?, ?, ?, ?)",
                       (("%032x" % rng.getrandbits(128), rng.randrange(1000000), i + 1, now) for i in range(BOARD)))
        db.commit()
        db.close()
    path = os.path.join(work, "board-%d.db" % connections)
    shutil.copyfile(template, path)
    return "sqlite:" + path, None


def redis_store(connections):
    redis = start_redis("store-%d" % connections)
    return "redis://127.0.0.1:%d" % redis[1], redis


print("measuring: %d s a run; redis-server on CPU %s, servers on CPUs %s (%d threads), load on CPUs %s "
      "(%d threads)" % (seconds, redis_cpus, server_cpus, half, load_cpus, half), file=sys.stderr)
only = set(filter(None, os.environ.get("MEASURE_ONLY", "sqlite,board,redis,hello,zadd").split(",")))
unknown = only - {"sqlite", "board", "redis", "hello", "zadd"}
if unknown:
    sys.exit("measure: MEASURE_ONLY names no rows called %s" % ", ".join(sorted(unknown)))
complaint = None
if "sqlite" in only:
    measure_server("server, SQLite store", sqlite_store)
if BOARD > 0 and "board" in only:
    measure_server("server, SQLite store, board of %s" % format(BOARD, ","), filled_sqlite_store)
if "redis" in only:
    complaint = measure_server("server, Redis store", redis_store)
if complaint is not None:
    line = complaint.splitlines()[0] if complaint else "no output"
    rows.append("| server, Redis store | — | skipped: this build refuses `--store redis://…` (%s) | | | | | |" % line)

def zadd(connections):
    """redis-benchmark's ZADD against a bare redis-server: (rps, p50, p99, MiB used, members)."""
    redis, port = start_redis("bench-%d" % connections)
    base = ["taskset", "-c", load_cpus, "redis-benchmark", "-p", str(port), "-t", "zadd", "-c", str(connections),
            "-r", str(PLAYERS), "--threads", str(half), "--csv"]

    def run(requests):
        out = subprocess.run(base + ["-n", str(requests)], capture_output=True, text=True, timeout=300).stdout
        line = [l for l in out.splitlines() if l.startswith('"ZADD"')][0]
        return [float(v.strip('"')) for v in line.split(",")[1:]]

    pilot = run(20000)
    values = run(max(20000, int(pilot[0] * seconds)))  # rps, avg, min, p50, p95, p99, max
    used = redis_memory(port)
    members = int(subprocess.run(["redis-cli", "-p", str(port), "zcard", "myzset"], capture_output=True,
                                 text=True).stdout.strip() or 0)
    stop(redis)
    return values[0], values[3], values[5], used / 1048576.0, members


# Right after the Redis store, as its goal is a share of this rate and the machine's speed drifts.
for connections in CONNECTIONS if "zadd" in only else ():
    rate, p50, p99, used, members = zadd(connections)
    rows.append("| redis-benchmark ZADD | %d | %d | %.2f | %.2f | %.2f | — | redis-server %.1f MiB, %d members |" % (
        connections, round(rate), p50, p99, queue_ms(connections, rate), used, members))

for name, command in (
        ("hello, Beast (%d threads)" % half, [BEAST, "--listen", "127.0.0.1:0", "--threads", str(half)]),
        ("hello, httplib (pool of %d)" % half, [HTTPLIB, "--listen", "127.0.0.1:0", "--threads", str(half)]),
        ("hello, httplib (pool of 1,024)", [HTTPLIB, "--listen", "127.0.0.1:0", "--threads", "1024"])):
    if "hello" not in only:
        break
    for connections in CONNECTIONS:
        proc, port = start_listening(command, os.path.join(work, "hello.log"))
        if proc is None:
            sys.exit("measure: %s did not start: %s" % (name, port))
        result = wrk(port, connections)
        rss, hwm = rss_kib(proc.pid)
        stop(proc)
        add_row(name, connections, result, "RSS %.1f MiB (peak %.1f)" % (rss / 1024.0, hwm / 1024.0))

# The machine's speed may drift over minutes, and the Redis goal is a share of ZADD's rate: these runs
# measure the two one right after the other, so that each share compares like with like.
pairs = []
for run_number in range(1, PAIRS + 1 if complaint is None else 1):
    rows_before, notes_before = len(rows), len(notes)
    measure_server("server, Redis store", redis_store)
    store = {}  # connections: (rate, p99, errors)
    for row in rows[rows_before:]:
        cells = [c.strip() for c in row.strip("|").split("|")]
        store[int(cells[1])] = (float(cells[2]), float(cells[4]), cells[6])
    del rows[rows_before:]
    # The players and memory of every pair would drown the table; a slow shutdown is still told.
    notes[notes_before:] = [n for n in notes[notes_before:] if "players;" not in n]
    rate = zadd(CONNECTIONS[0])[0]
    first, last = store[CONNECTIONS[0]], store[CONNECTIONS[-1]]
    pairs.append("| %d | %d | %.2f | %d | %.1f %% | %+.0f %% | %s / %s |" % (
        run_number, first[0], first[1], round(rate), 100.0 * first[0] / rate, 100.0 * (last[0] / first[0] - 1),
        first[2], last[2]))

print("| Subject | Connections | Requests/s | p50 ms | p99 ms | Connections ÷ rate, ms | Errors | Memory after the run |")
print("|---|---|---|---|---|---|---|---|")
for row in rows:
    print(row)
print()
for note in notes:
    print("- " + note)
if pairs:
    print()
    print("| Run | Redis store, %d connections | p99 ms | ZADD, %d connections | Share | %d connections against %d "
          "| Errors, %d / %d |" % (CONNECTIONS[0], CONNECTIONS[0], CONNECTIONS[-1], CONNECTIONS[0], CONNECTIONS[0],
                                  CONNECTIONS[-1]))
    print("|---|---|---|---|---|---|---|")
    for pair in pairs:
        print(pair)
PYTHON
