#!/usr/bin/env bash
# The two drawing backends show one state alike: the same scripted frames drawn by SDL's software
# renderer and by the OpenGL ES 2 renderer (on an EGL pbuffer) agree within the stated threshold, on
# the menu with its first dialog and on a seeded board in play.
set -uo pipefail
program=$1
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
run() {  # backend name start script
  local backend=$1 name=$2 start=$3
  shift 3
  printf '%s\n' "$@" "screenshot $work/$name-$backend.png" >"$work/$name.script"
  if ! "$program" --headless --renderer "$backend" $start --data-dir "$work/data-$name-$backend" \
       --clock 1700000000 --script "$work/$name.script" >"$work/out" 2>"$work/err"; then
    echo "FAIL: $name on $backend:"; grep -v '^[DI]/' "$work/err" | tail -10
    failures=$((failures + 1))
  fi
}
for backend in sdl gles2; do
  run "$backend" menu "" "frames 200" "expect scene == menu"
  run "$backend" board "--start game" "frames 900" "expect round.state == 8"
done
for name in menu board; do
  printf '%s: ' "$name"
  python3 "$here/compare_pictures.py" "$work/$name-sdl.png" "$work/$name-gles2.png" 1.0 8 || failures=$((failures + 1))
done
[ -n "${GLINTFALL_KEEP_PICTURES:-}" ] && cp "$work"/*.png "$GLINTFALL_KEEP_PICTURES"/
exit "$failures"
