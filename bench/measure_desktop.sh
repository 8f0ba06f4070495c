#!/usr/bin/env bash
# Measures the desktop program against the goals and prints a table: a round's frame time beside a
# bare SDL2 program drawing the same load (bench/bare_round.c), start-up to the first drawn frame,
# memory after 300 frames (and on the menu a scripted round ends on), CPU over 10 s on an idle
# menu and in a round, and how soon the program ends once its window is closed.
#
#   bench/measure_desktop.sh BUILD_DIR
#
# Builds nothing: BUILD_DIR must hold app/desktop/glintfall and bench/bare_round
# (cmake --build BUILD_DIR --target glintfall_desktop bare_round). Runs everything inside one Xvfb with
# SDL's software renderer; set MEASURE_KEEP=1 to keep the per-frame records (the path is printed).
# Takes about a minute and a half.
#
# The program's side comes from its measurement hooks (app/desktop/FrameStats.h):
# GLINTFALL_FRAME_STATS=FILE and GLINTFALL_EXIT_AFTER_FRAMES=N. A frame's time is the main thread's CPU
# from the end of the previous frame to the start of drawing (input, actions, updates) plus the wall
# time from clear to the end of present; the wait for the next deadline is not part of it. The bare
# program records the same quantities the same way.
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
command -v xdotool >/dev/null || { echo "$0: xdotool is needed" >&2; exit 2; }

# One X server for every windowed figure, so that the bare program and ours share its cost.
if [[ -z ${MEASURE_IN_XVFB:-} ]]; then
    command -v xvfb-run >/dev/null || { echo "$0: xvfb-run is needed" >&2; exit 2; }
    exec xvfb-run -a -s "-screen 0 800x1000x24" env MEASURE_IN_XVFB=1 "$0" "$@"
fi

export SDL_RENDER_DRIVER=software
work=$(mktemp -d "${TMPDIR:-/tmp}/glintfall-measure.XXXXXX")
if [[ -z ${MEASURE_KEEP:-} ]]; then trap 'rm -rf "$work"' EXIT; fi

python3 - "$program" "$bare" "$work" "$(dirname "$0")" <<'PYTHON'
import ctypes, ctypes.util, json, os, signal, statistics, subprocess, sys, time

program, bare, work, bench = sys.argv[1:5]
TICK = os.sysconf("SC_CLK_TCK")
runs = 0


def fresh_dir():
    global runs
    runs += 1
    path = os.path.join(work, "data%d" % runs)
    os.makedirs(path)
    return path


def read_stats(path):
    """The '# key value' lines as a dict (scenes as a list), and the frame rows."""
    keys, scenes, frames = {}, [], []
    keys["scene_present"] = {}
    with open(path) as f:
        for i, line in enumerate(f):
            w = line.split()
            if not w:
                continue
            if w[0] == "#":
                if w[1] == "scene":
                    scenes.append(" ".join(w[3:]))
                elif w[1] == "scene_first_present_realtime_ns":
                    keys["scene_present"][int(w[2])] = int(w[3])
                else:
                    keys[w[1]] = " ".join(w[2:])
                continue
            frames.append({"end": float(w[1]), "update": float(w[2]), "draw": float(w[3]),
                           "cpu": float(w[4]), "drawn": w[5] == "1", "scene": int(w[6]),
                           "step": int(w[7]) if len(w) > 7 else i})
    return keys, scenes, frames


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p))]


def frame_times(frames, scenes, scene_word, skip):
    """Times of the drawn frames in the first scene named like `scene_word`, after `skip` frames."""
    wanted = [i for i, name in enumerate(scenes) if scene_word in name]
    if not wanted:
        return []
    rows = [f for f in frames if f["scene"] == wanted[0]][skip:]
    return [f["update"] + f["draw"] for f in rows if f["drawn"]]


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime of every thread


def run_program(args, env_extra, stats):
    env = dict(os.environ, GLINTFALL_FRAME_STATS=stats, **env_extra)
    return subprocess.Popen([program, "--data-dir", fresh_dir()] + args, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wait_done(process, what, timeout=120):
    try:
        code = process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        sys.exit("measure: %s did not end" % what)
    if code != 0:
        sys.exit("measure: %s exited with %d" % (what, code))


def bare_frames(effects, seconds=10):
    stats = os.path.join(work, "bare%d.txt" % effects)
    subprocess.run([bare, str(int(seconds * 60)), stats, "--effects", str(effects)], check=True,
                   stdout=subprocess.DEVNULL)
    keys, scenes, frames = read_stats(stats)
    return [f["update"] + f["draw"] for f in frames[60:]], keys.get("renderer", "?")


def bare_first_frame(repeats=5):
    times = []
    for i in range(repeats):
        stats = os.path.join(work, "bare-start%d.txt" % i)
        start = time.time_ns()
        subprocess.run([bare, "1", stats], check=True, stdout=subprocess.DEVNULL)
        keys, _, _ = read_stats(stats)
        times.append((int(keys["first_present_realtime_ns"]) - start) / 1e6)
    return statistics.median(times)


def window_run(args, name, warmup=2.0, seconds=10.0):
    """CPU of the whole process over `seconds` after `warmup`, and the frame record of that run."""
    stats = os.path.join(work, name + ".txt")
    p = run_program(args, {}, stats)
    time.sleep(warmup)
    if p.poll() is not None:
        sys.exit("measure: the program ended early (%s)" % name)
    before = cpu_seconds(p.pid)
    time.sleep(seconds)
    after = cpu_seconds(p.pid)
    p.send_signal(signal.SIGTERM)  # SDL turns it into a quit: the loop ends and the record is written
    wait_done(p, name)
    return (after - before) / seconds, read_stats(stats)


def memory_after(args, name, frames=300):
    stats = os.path.join(work, name + "-memory.txt")
    p = run_program(args, {"GLINTFALL_EXIT_AFTER_FRAMES": str(frames)}, stats)
    wait_done(p, name)
    keys, _, _ = read_stats(stats)
    return int(keys["VmRSS_kB"]) / 1024, int(keys["RssAnon_kB"]) / 1024


def menu_after_round(clock=1700000000):
    """The menu's memory after a whole round: the pinned round script (tests/desktop) played in the
    window to time-up and the hand-over to the menu, where the program then ends and records it."""
    script = os.path.join(bench, "..", "tests", "desktop", "full_round.script")
    stats = os.path.join(work, "after-round-memory.txt")
    p = run_program(["--start", "game", "--clock", str(clock), "--script", script], {}, stats)
    wait_done(p, "the round before the menu")
    keys, scenes, _ = read_stats(stats)
    if not scenes or "FrontendManager" not in scenes[-1]:
        sys.exit("measure: the round did not end on the menu (scenes: %s)" % ", ".join(scenes))
    return int(keys["VmRSS_kB"]) / 1024, int(keys["RssAnon_kB"]) / 1024


def first_frame(headless, repeats=5):
    script = os.path.join(work, "first-frame.txt")
    with open(script, "w") as f:
        f.write("frames 1\nscreenshot %s\n" % os.path.join(work, "first-frame.png"))
    times = []
    for i in range(repeats):
        stats = os.path.join(work, "start%d%s.txt" % (i, "h" if headless else "w"))
        args = ["--headless", "--script", script] if headless else []
        extra = {} if headless else {"GLINTFALL_EXIT_AFTER_FRAMES": "3"}
        start = time.time_ns()
        p = run_program(args, extra, stats)
        wait_done(p, "start-up")
        keys, _, _ = read_stats(stats)
        presented = int(keys["first_present_realtime_ns"])
        if presented == 0:
            sys.exit("measure: the program drew no frame")
        times.append((presented - start) / 1e6)
    return statistics.median(times)


def first_scene_present(keys, scenes, word):
    for i, name in enumerate(scenes):
        if word in name and keys["scene_present"].get(i):
            return keys["scene_present"][i]
    return 0


def first_menu_frame(headless, repeats=5):
    """Launch to the first present of the menu scene (past the loading screen)."""
    script = os.path.join(work, "to-menu.txt")
    with open(script, "w") as f:
        f.write("frames 30\n")
    times = []
    for i in range(repeats):
        stats = os.path.join(work, "menu-start%d%s.txt" % (i, "h" if headless else "w"))
        args = ["--headless", "--script", script] if headless else []
        extra = {} if headless else {"GLINTFALL_EXIT_AFTER_FRAMES": "30"}
        start = time.time_ns()
        wait_done(run_program(args, extra, stats), "start-up to the menu")
        keys, scenes, _ = read_stats(stats)
        shown = first_scene_present(keys, scenes, "FrontendManager")
        if not shown:
            sys.exit("measure: no menu frame within 30 frames (scenes: %s)" % ", ".join(scenes))
        times.append((shown - start) / 1e6)
    return statistics.median(times)


def switch_frame(headless, repeats=5):
    """Cost of the frame whose end first shows the round: the loading scene's atlases and the build."""
    script = os.path.join(work, "to-game.txt")
    with open(script, "w") as f:
        f.write("frames 10\n")
    times = []
    for i in range(repeats):
        stats = os.path.join(work, "switch%d%s.txt" % (i, "h" if headless else "w"))
        args = ["--start", "game"] + (["--headless", "--script", script] if headless else [])
        extra = {} if headless else {"GLINTFALL_EXIT_AFTER_FRAMES": "10"}
        wait_done(run_program(args, extra, stats), "the switch to the round")
        _, scenes, rows = read_stats(stats)
        game = [i for i, n in enumerate(scenes) if "GameScene" in n]
        first = [f for f in rows if game and f["scene"] == game[0]]
        if not first:
            sys.exit("measure: no round within 10 frames (scenes: %s)" % ", ".join(scenes))
        times.append(first[0]["update"] + first[0]["draw"])
    return statistics.median(times)


class XEvent(ctypes.Structure):
    """Xlib's XClientMessageEvent, padded to the size of an XEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def ask_window_to_close(window):
    """What a window manager's close button sends: WM_DELETE_WINDOW by WM_PROTOCOLS."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("measure: no X display to close the window on")
    event = XEvent(type=33, window=window, format=32)  # ClientMessage
    event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def close_to_exit(repeats=5):
    """From the window's close (a few seconds after launch) to the process's end, waited for as its
    parent: a process whose parent has gone is reaped by PID 1 whenever that gets to it, which a
    measure from outside would count in."""
    times = []
    for i in range(repeats):
        p = run_program([], {}, os.path.join(work, "close%d.txt" % i))
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(p.pid)],
                               capture_output=True, text=True, timeout=30)
        if not found.stdout.split():
            p.kill()
            sys.exit("measure: no window of the program to close")
        time.sleep(3)
        start = time.monotonic()
        ask_window_to_close(int(found.stdout.split()[0]))
        wait_done(p, "the closed window's program", timeout=30)
        times.append((time.monotonic() - start) * 1000)
    return statistics.median(times), max(times)


def fire_ring(headless, repeats=5, clock=1700000000):
    """A round replaying a pinned tap list (headless, or in the window: scripts run there too, on the
    same simulated clock); frames while the dumps showed the ring on."""
    script = os.path.join(work, "fire-ring.txt")
    planned = subprocess.run([sys.executable, os.path.join(bench, "measure_fire_ring.py"), program,
                              str(clock), script], check=True, capture_output=True, text=True)
    span = json.loads(planned.stdout)
    medians, p99s, counts, worsts = [], [], [], []
    for i in range(repeats):
        stats = os.path.join(work, "ring%d.txt" % i)
        args = ["--start", "game", "--clock", str(clock), "--script", script]
        p = run_program((["--headless"] if headless else []) + args, {}, stats)
        wait_done(p, "the fire-ring round")
        _, _, rows = read_stats(stats)
        ms = [f["update"] + f["draw"] for f in rows
              if f["drawn"] and span["first_frame"] < f["step"] <= span["last_frame"]]
        medians.append(statistics.median(ms))
        p99s.append(percentile(ms, 0.99))
        counts.append(len(ms))
        worsts.append(max(ms))
    return statistics.median(medians), statistics.median(p99s), min(counts), max(worsts)


bare_ms, renderer = bare_frames(64)
round_cpu, (round_keys, round_scenes, round_rows) = window_run(["--start", "game"], "round")
round_ms = frame_times(round_rows, round_scenes, "GameScene", 60)
# Every frame of the round from its first drawn one: the worst must stay in budget too.
round_all_ms = frame_times(round_rows, round_scenes, "GameScene", 0)
menu_cpu, (menu_keys, menu_scenes, menu_rows) = window_run([], "menu")
menu_drawn = sum(1 for f in menu_rows if f["drawn"])
board_ms, _ = bare_frames(0)  # the board alone; run later, it also shows how steady the machine was
menu_rss, menu_anon = memory_after([], "menu")
round_rss, round_anon = memory_after(["--start", "game"], "round")
after_round_rss, after_round_anon = menu_after_round()
start_headless = first_frame(True)
start_window = first_frame(False)
start_bare = bare_first_frame()
menu_headless = first_menu_frame(True)
menu_window = first_menu_frame(False)
switch_headless = switch_frame(True)
switch_window = switch_frame(False)
ring_median, ring_p99, ring_frames, ring_worst = fire_ring(True)
ring_window_median, ring_window_p99, ring_window_frames, ring_window_worst = fire_ring(False)
close_median, close_worst = close_to_exit()

if not round_ms:
    sys.exit("measure: no drawn frame in a GameScene (scenes seen: %s)" % ", ".join(round_scenes))
bare_median = statistics.median(bare_ms)
board_median = statistics.median(board_ms)
round_median = statistics.median(round_ms)

table = [
    ("bare SDL2: 56 pieces + 64 rotated quads, median", "%.2f ms" % bare_median, ""),
    ("bare SDL2: 56 pieces + 64 rotated quads, p99", "%.2f ms" % percentile(bare_ms, 0.99), ""),
    ("bare SDL2: 56 pieces alone, median", "%.2f ms" % board_median, ""),
    ("round, median frame", "%.2f ms = %.2f x bare" % (round_median, round_median / bare_median),
     "<= 1.2 x bare"),
    ("round, median frame / bare pieces alone", "%.2f x" % (round_median / board_median), ""),
    ("round, p99 frame", "%.2f ms" % percentile(round_ms, 0.99), "<= 15 ms"),
    ("round, worst frame from its first drawn frame", "%.2f ms" % max(round_all_ms), "<= 8 ms"),
    ("round, drawn frames measured", "%d" % len(round_ms), ""),
    ("round, CPU over 10 s", "%.3f s/s" % round_cpu, ""),
    ("idle menu, CPU over 10 s", "%.3f s/s" % menu_cpu, "<= 0.05 s/s"),
    ("idle menu, frames drawn / stepped", "%d / %d" % (menu_drawn, len(menu_rows)), ""),
    ("first frame, headless (median of 5)", "%.1f ms" % start_headless, "<= 55 ms"),
    ("first frame, windowed (median of 5)", "%.1f ms" % start_window, "<= 55 ms"),
    ("first frame, bare SDL2 windowed (median of 5)", "%.1f ms" % start_bare, ""),
    ("first menu frame, headless (median of 5)", "%.1f ms" % menu_headless, "<= 120 ms"),
    ("first menu frame, windowed (median of 5)", "%.1f ms" % menu_window, "<= 150 ms"),
    ("loading -> round switch frame, headless (median of 5)", "%.1f ms" % switch_headless, ""),
    ("loading -> round switch frame, windowed (median of 5)", "%.1f ms" % switch_window, ""),
    ("fire ring, headless, median frame (median of 5)", "%.2f ms" % ring_median, ""),
    ("fire ring, headless, p99 frame (median of 5)", "%.2f ms" % ring_p99, "<= 15 ms"),
    ("fire ring, headless, worst frame of 5 runs", "%.2f ms" % ring_worst, "<= 8 ms"),
    ("fire ring, headless, frames a run", "%d" % ring_frames, ""),
    ("fire ring, windowed, median frame (median of 5)", "%.2f ms" % ring_window_median, ""),
    ("fire ring, windowed, p99 frame (median of 5)", "%.2f ms" % ring_window_p99, "<= 15 ms"),
    ("fire ring, windowed, worst frame of 5 runs", "%.2f ms" % ring_window_worst, "<= 8 ms"),
    ("fire ring, windowed, frames a run", "%d" % ring_window_frames, ""),
    ("menu after 300 frames, RSS / anon", "%.1f / %.1f MB" % (menu_rss, menu_anon), "RSS <= 40 MB"),
    ("round after 300 frames, RSS / anon", "%.1f / %.1f MB" % (round_rss, round_anon), "RSS <= 55 MB"),
    ("menu after a scripted round, RSS / anon", "%.1f / %.1f MB" % (after_round_rss, after_round_anon), ""),
    ("menu after a round - menu before it, RSS", "%+.1f MB" % (after_round_rss - menu_rss), "<= +2 MB"),
    ("window closed -> process ended, median / worst of 5", "%.0f / %.0f ms" % (close_median, close_worst),
     "<= 300 ms"),
]
cpu = "?"
with open("/proc/cpuinfo") as f:
    for line in f:
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
print("machine: %d CPUs (nproc), %s, %s" % (int(subprocess.run(["nproc"], capture_output=True, text=True).stdout), cpu, time.strftime("%Y-%m-%d %H:%M")))
print("Glintfall desktop, %s renderer under Xvfb, 640 x 960, 60 Hz, %s" % (renderer, time.strftime("%Y-%m-%d")))
width = max(len(r[0]) for r in table)
vwidth = max(len(r[1]) for r in table)
print("%-*s  %-*s  %s" % (width, "figure", vwidth, "measured", "goal"))
for name, value, goal in table:
    print(("%-*s  %-*s  %s" % (width, name, vwidth, value, goal)).rstrip())
print("scenes in the round run: %s; in the menu run: %s" % (", ".join(round_scenes), ", ".join(menu_scenes)))
if os.environ.get("MEASURE_KEEP"):
    print("records kept in %s" % work)
PYTHON
