#!/usr/bin/env bash
# Opens the game's real window on a virtual display, clicks into it, presses Escape (the Back key) and
# asks it to quit the way a window manager would (SIGTERM becomes SDL's quit event). The program must
# show its window, survive the input and exit cleanly.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/session.sh" <<'INNER'
set -euo pipefail
program=$1; work=$2
"$program" --data-dir "$work/data" >"$work/out.log" 2>&1 &
pid=$!
if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Glintfall$' | head -1); then
  echo "the window never appeared"; cat "$work/out.log"; kill "$pid" 2>/dev/null; exit 1
fi
xdotool mousemove --window "$window" 320 480 click 1
xdotool key --window "$window" Escape
sleep 0.5
kill -0 "$pid" || { echo "the program died after the input"; cat "$work/out.log"; exit 1; }
kill -TERM "$pid"
code=0
timeout 10 tail --pid="$pid" -f /dev/null || { echo "the program did not quit"; kill -9 "$pid"; exit 1; }
wait "$pid" || code=$?
[ "$code" -eq 0 ] || { echo "the program exited with $code"; cat "$work/out.log"; exit 1; }
echo "window opened, took a click and Escape, and quit cleanly"
INNER
xvfb-run -a -s "-screen 0 800x1000x24" bash "$work/session.sh" "$program" "$work"
