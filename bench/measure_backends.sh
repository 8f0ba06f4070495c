#!/usr/bin/env bash
# Measures the desktop program's two drawing backends side by side and prints a Markdown table: a
# round's median and p99 frame, draw calls per round frame, the process's CPU in a round, and resident
# memory (VmRSS, its peak VmHWM, and the file-backed part) of the menu and of a round, for
#   the game on --renderer gles2 (our OpenGL ES 2 renderer on SDL's GLES 2 context; Mesa's llvmpipe here),
#   the game on --renderer sdl with SDL's software renderer (SDL_RENDER_DRIVER=software),
#   bench/bare_round.c in its GL mode (--gl: SDL's accelerated renderer on its opengles2 driver), and
#   bench/bare_round.c in software (SDL's software renderer, SDL_FRAMEBUFFER_ACCELERATION=0).
#
#   bench/measure_backends.sh BUILD_DIR
#
# Builds nothing: BUILD_DIR must hold app/desktop/glintfall and bench/bare_round
# (cmake --build BUILD_DIR --target glintfall_desktop bare_round). Runs everything inside one Xvfb.
# MEASURE_REPEATS=N (default 3) sets how often each figure is taken; the table gives the median of the
# runs and, for frame times, their range. The runs of the four programs alternate, so that a busy
# moment of the machine spreads over all of them. LP_NUM_THREADS, if set, reaches llvmpipe unchanged.
# MEASURE_KEEP=1 keeps the records (the path is printed). Takes about three and a half minutes with
# 3 repeats.
#
# Frame times are those of bench/measure_desktop.sh: the main thread's CPU from the end of the previous
# frame to the start of drawing plus the wall time from clear to the end of present, over the drawn
# frames of the round after its first 60 (the bare program: after its first 60 frames; it also runs
# with the board alone, --effects 0, since an idle round draws no rotated effect quads). llvmpipe
# rasterises on threads of its own; their time is in the wall time of present (the swap waits for
# them), and in the CPU figure, which is the whole process's. Draw calls are the renderer's own count
# at present (GLINTFALL_FRAME_STATS's last column): real GL draws on gles2, one per quad on sdl.
# Memory is read when the program ends itself after 300 frames (GLINTFALL_EXIT_AFTER_FRAMES).
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
program="$build/app/desktop/glintfall"
bare="$build/bench/bare_round"
for binary in "$program" "$bare"; do
    if [[ ! -x $binary ]]; then
        echo "$0: $binary is missing; build it first (targets glintfall_desktop and bare_round)" >&2
        exit 2
    fi
done
command -v python3 >/dev/null || { echo "$0: python3 is needed" >&2; exit 2; }

# One X server for every figure, so that every program pays the same server.
if [[ -z ${MEASURE_IN_XVFB:-} ]]; then
    command -v xvfb-run >/dev/null || { echo "$0: xvfb-run is needed" >&2; exit 2; }
    exec xvfb-run -a -s "-screen 0 800x1000x24" env MEASURE_IN_XVFB=1 "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/glintfall-backends.XXXXXX")
if [[ -z ${MEASURE_KEEP:-} ]]; then trap 'rm -rf "$work"' EXIT; fi

python3 - "$program" "$bare" "$work" "${MEASURE_REPEATS:-3}" <<'PYTHON'
import os, re, signal, statistics, subprocess, sys, time

program, bare, work, repeats = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
if repeats < 1:
    sys.exit("measure: MEASURE_REPEATS must be at least 1")
TICK = os.sysconf("SC_CLK_TCK")
SKIP = 60  # the first second of a round: textures arrive, the pieces pour in
runs = 0

# The drivers a GL client maps: a "software" run that maps one is not drawing in software.
GL_DRIVER = re.compile(r"(_dri\.so|libgallium|libGLX_mesa|libEGL_mesa)")


def fresh_path(name):
    global runs
    runs += 1
    return os.path.join(work, "%02d-%s" % (runs, name))


def read_stats(path):
    keys, scenes, frames = {}, [], []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "#":
                if w[1] == "scene":
                    scenes.append(" ".join(w[3:]))
                elif len(w) > 2:
                    keys[w[1]] = " ".join(w[2:])
                continue
            frames.append({"ms": float(w[2]) + float(w[3]), "drawn": w[5] == "1", "scene": int(w[6]),
                           "calls": int(w[8]) if len(w) > 8 else None})
    return keys, scenes, frames


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p))]


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def maps_gl(pid):
    try:
        with open("/proc/%d/maps" % pid) as f:
            return bool(GL_DRIVER.search(f.read()))
    except OSError:
        return None


def environment(extra):
    env = dict(os.environ)
    for name in ("SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "GLINTFALL_RENDERER",
                 "GLINTFALL_FRAME_STATS", "GLINTFALL_EXIT_AFTER_FRAMES"):
        env.pop(name, None)
    env.update(extra)
    return env


def wait_done(process, what, timeout=120):
    try:
        code = process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        sys.exit("measure: %s did not end" % what)
    if code != 0:
        sys.exit("measure: %s exited with %d (its log: %s)" % (what, code, process.log))


def start(argv, env, name):
    log = fresh_path(name + ".log")
    with open(log, "w") as out:
        p = subprocess.Popen(argv, env=env, stdout=out, stderr=subprocess.STDOUT)
    p.log = log
    return p


BACKEND_ENV = {"gles2": {}, "sdl": {"SDL_RENDER_DRIVER": "software"}}


def game(backend, args, extra, name):
    stats = fresh_path(name + ".txt")
    data = fresh_path(name + "-data")
    os.makedirs(data)
    env = environment(dict(BACKEND_ENV[backend], GLINTFALL_FRAME_STATS=stats, **extra))
    p = start([program, "--data-dir", data, "--renderer", backend] + args, env, name)
    return p, stats


def round_figures(frames, scenes, what):
    wanted = [i for i, scene in enumerate(scenes) if "GameScene" in scene]
    if not wanted:
        sys.exit("measure: %s showed no round (scenes: %s)" % (what, ", ".join(scenes)))
    rows = [f for f in frames if f["scene"] == wanted[0]][SKIP:]
    drawn = [f for f in rows if f["drawn"]]
    if len(drawn) < 60:
        sys.exit("measure: %s drew only %d round frames" % (what, len(drawn)))
    return [f["ms"] for f in drawn], [f["calls"] for f in drawn if f["calls"] is not None]


def game_round(backend, warmup=2.0, seconds=10.0):
    """A round in the window for `seconds` after `warmup`: frame times, draw calls, process CPU."""
    name = "round-" + backend
    p, stats = game(backend, ["--start", "game"], {}, name)
    time.sleep(warmup)
    if p.poll() is not None:
        sys.exit("measure: the program ended early (%s, log %s)" % (name, p.log))
    gl = maps_gl(p.pid)
    before = cpu_seconds(p.pid)
    time.sleep(seconds)
    cpu = (cpu_seconds(p.pid) - before) / seconds
    p.send_signal(signal.SIGTERM)  # SDL turns it into a quit: the loop ends and the record is written
    wait_done(p, name)
    keys, scenes, frames = read_stats(stats)
    ms, calls = round_figures(frames, scenes, name)
    with open(p.log) as f:
        drawing = re.search(r"Gles2Renderer: drawing with (.*)", f.read())
    return {"ms": ms, "calls": calls, "cpu": cpu, "gl": gl, "drawing": drawing.group(1) if drawing else ""}


def bare_round(gl, effects=64, seconds=6.0):
    name = "bare-%s-%d" % ("gl" if gl else "software", effects)
    stats = fresh_path(name + ".txt")
    argv = [bare, str(int(seconds * 60)), stats, "--effects", str(effects)] + (["--gl"] if gl else [])
    p = start(argv, environment({}), name)
    time.sleep(1.0)
    mapped = maps_gl(p.pid)
    before = cpu_seconds(p.pid)
    time.sleep(seconds - 2.0)
    cpu = (cpu_seconds(p.pid) - before) / (seconds - 2.0)
    wait_done(p, name)
    keys, _, frames = read_stats(stats)
    return {"ms": [f["ms"] for f in frames[SKIP:]], "calls": [], "cpu": cpu, "gl": mapped,
            "drawing": "%s %s" % (keys.get("gl_renderer", ""), keys.get("gl_version", "")),
            "renderer": keys.get("renderer", "?"), "acceleration": keys.get("framebuffer_acceleration", "?")}


def memory(backend, scene, frames=300):
    name = "memory-%s-%s" % (scene, backend)
    p, stats = game(backend, ["--start", scene], {"GLINTFALL_EXIT_AFTER_FRAMES": str(frames)}, name)
    wait_done(p, name)
    keys, _, _ = read_stats(stats)
    return int(keys["VmRSS_kB"]) / 1024, int(keys["VmHWM_kB"]) / 1024, int(keys["RssFile_kB"]) / 1024


columns = [("game, --renderer gles2", lambda: game_round("gles2")),
           ("game, --renderer sdl (software)", lambda: game_round("sdl")),
           ("bare SDL2, GL (opengles2)", lambda: bare_round(True)),
           ("bare SDL2, software", lambda: bare_round(False))]
results = {name: [] for name, _ in columns}
# An idle round draws no rotated effect quads; the bare board alone is its closer yardstick.
board = {name: [] for name, _ in columns}
board_runs = {"bare SDL2, GL (opengles2)": lambda: bare_round(True, 0),
              "bare SDL2, software": lambda: bare_round(False, 0)}
mem = {(b, s): [] for b in ("gles2", "sdl") for s in ("menu", "game")}
for r in range(repeats):
    for name, run in columns:
        results[name].append(run())
        if name in board_runs:
            board[name].append(board_runs[name]())
    for key in mem:
        mem[key].append(memory(*key))

# A software column that mapped a GL driver, or a GL column that did not, measured something else.
for name, runs_of in results.items():
    expected = "software" not in name
    seen = {x["gl"] for x in runs_of + board[name]}
    if seen != {expected}:
        sys.exit("measure: %s %s a GL driver" % (name, "did not map" if expected else "mapped"))
soft = results["bare SDL2, software"][0]
if soft["renderer"] != "software" or soft["acceleration"] != "0":
    sys.exit("measure: the bare program drew with %s, framebuffer acceleration %s"
             % (soft["renderer"], soft["acceleration"]))
if results["bare SDL2, GL (opengles2)"][0]["renderer"] != "opengles2":
    sys.exit("measure: the bare GL program drew with %s" % results["bare SDL2, GL (opengles2)"][0]["renderer"])


def spread(values, fmt):
    middle = statistics.median(values)
    if len(values) == 1:
        return fmt % middle
    return (fmt + " (" + fmt + "–" + fmt + ")") % (middle, min(values), max(values))


def cell_ms(name, p, source=results):
    if not source[name]:
        return ""
    return spread([percentile(x["ms"], p) if p else statistics.median(x["ms"]) for x in source[name]], "%.2f")


def cell_calls(name):
    per_run = [statistics.median(x["calls"]) for x in results[name] if x["calls"]]
    if not per_run:
        return ""
    lo = min(min(x["calls"]) for x in results[name])
    hi = max(max(x["calls"]) for x in results[name])
    return "%g (%d–%d)" % (statistics.median(per_run), lo, hi)


def cell_memory(backend, scene, *fields):
    return " / ".join("%.0f" % statistics.median(m[i] for m in mem[(backend, scene)]) for i in fields)


names = [name for name, _ in columns]
rows = [
    ("Round, median frame (ms)", [cell_ms(n, None) for n in names]),
    ("Round, p99 frame (ms)", [cell_ms(n, 0.99) for n in names]),
    ("Frames measured a run", ["%d" % min(len(x["ms"]) for x in results[n]) for n in names]),
    ("The 56 pieces alone (no effect quads), median / p99 frame (ms)",
     [" / ".join(filter(None, (cell_ms(n, None, board), cell_ms(n, 0.99, board)))) for n in names]),
    ("Draw calls a round frame, median (range)", [cell_calls(n) for n in names]),
    ("Process CPU in a round (s a second)", [spread([x["cpu"] for x in results[n]], "%.2f") for n in names]),
    ("Menu after 300 frames, VmRSS / VmHWM (MB)",
     [cell_memory("gles2", "menu", 0, 1), cell_memory("sdl", "menu", 0, 1), "", ""]),
    ("Round after 300 frames, VmRSS / VmHWM (MB)",
     [cell_memory("gles2", "game", 0, 1), cell_memory("sdl", "game", 0, 1), "", ""]),
    ("Of VmRSS file-backed (mapped libraries), menu / round (MB)",
     [cell_memory("gles2", "menu", 2) + " / " + cell_memory("gles2", "game", 2),
      cell_memory("sdl", "menu", 2) + " / " + cell_memory("sdl", "game", 2), "", ""]),
]

cpu = "?"
with open("/proc/cpuinfo") as f:
    for line in f:
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
gl = results["game, --renderer gles2"][0]["drawing"] or results["bare SDL2, GL (opengles2)"][0]["drawing"]
nproc = subprocess.run(["nproc"], capture_output=True, text=True).stdout.strip()
print("machine: %s CPUs (nproc), %s; GL: %s; LP_NUM_THREADS %s; %d runs each; %s"
      % (nproc, cpu, gl.strip() or "?", os.environ.get("LP_NUM_THREADS", "unset"), repeats,
         time.strftime("%Y-%m-%d %H:%M")))
print()
print("| Figure | " + " | ".join(names) + " |")
print("|---|" + "---|" * len(names))
for label, cells in rows:
    print("| %s | %s |" % (label, " | ".join(cells)))
if os.environ.get("MEASURE_KEEP"):
    print("\nrecords kept in %s" % work)
PYTHON
