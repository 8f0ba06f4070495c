#!/usr/bin/env bash
# The host road: the desktop program draws the still main menu of a fresh install with the software
# renderer, then a Java VM under -Xcheck:jni plays the road through the game library's natives on an
# OpenGL ES 2 pbuffer and holds its main menu against that picture. Fails on a non-zero exit or on any
# JNI diagnostic of the VM. The pictures and the logs stay in WORK for a person to look at.
set -uo pipefail
if [ $# -ne 9 ]; then
  echo "usage: $0 DESKTOP_PROGRAM JAVA CLASSES LIBGLINTFALL HELPER_DIR GENERATED_ASSETS SOURCE_ASSETS SCRIPT WORK" >&2
  exit 2
fi
program=$1 java=$2 classes=$3 library=$4 helper_dir=$5 generated=$6 source=$7 script=$8 work=$9
for needed in "$program" "$java"; do
  [ -x "$needed" ] || { echo "FAIL: $needed is not a program: build it first"; exit 1; }
done
for needed in "$classes/.compiled" "$library" "$script" "$generated" "$source"; do
  [ -e "$needed" ] || { echo "FAIL: $needed is missing: build it first"; exit 1; }
done

rm -rf "$work"
mkdir -p "$work/reference-data" "$work/writable" "$work/assets"
echo "pictures and logs in $work"

# The host takes one assets folder; the build keeps the generated assets apart from the written ones.
# Both are linked into one, the generated ones first, as the desktop program searches them.
cp -rs "$generated/." "$work/assets/" && cp -rsn "$source/." "$work/assets/" || {
  echo "FAIL: cannot link the assets into $work/assets"; exit 1; }

# Same day as the VM's run, from a fresh data folder: the coins and the bonus day agree.
if ! (cd "$work" && "$program" --headless --renderer sdl --data-dir "$work/reference-data" --script "$script" \
        >"$work/reference.log" 2>&1); then
  echo "FAIL: the reference run of $script failed:"; grep -v '^[DI]/' "$work/reference.log" | tail -15
  exit 1
fi
if ! cmp -s "$work/main-menu-reference.png" "$work/main-menu-reference-later.png"; then
  echo "FAIL: the reference main menu does not hold still: two screenshots 10 frames apart differ"
  exit 1
fi

# A sanitized tree's library needs its sanitizer's runtime in the VM: GLINTFALL_HOST_ENV names it.
read -ra host_env <<<"${GLINTFALL_HOST_ENV:-}"
env "${host_env[@]}" "$java" -Xcheck:jni -cp "$classes" -Dglintfall.library="$library" -Djava.library.path="$helper_dir" \
  org.glintfall.test.HostRoad "$work/assets" "$work/writable" "$work/main-menu-reference.png" "$work" \
  >"$work/java.log" 2>&1
status=$?
# The game's debug and info lines stay in the log; everything else is shown.
grep -v '^[DI]/' "$work/java.log"
failures=0
if [ "$status" -ne 0 ]; then
  echo "FAIL: the host road exited with $status"
  failures=1
fi
if grep -qE 'WARNING|FATAL ERROR in native method' "$work/java.log"; then
  echo "FAIL: the VM reported JNI problems:"; grep -E -A3 'WARNING|FATAL ERROR in native method' "$work/java.log"
  failures=1
fi
# Touch arrays of different lengths, sent three times each way, are reported once each.
for warning in "nativeTouchesMove: ids and coordinates of different lengths" "nativeTouchesCancel: a null array"; do
  count=$(grep -c "$warning" "$work/java.log")
  if [ "$count" -ne 1 ]; then
    echo "FAIL: \"$warning\" logged $count times, expected once"
    failures=1
  fi
done
exit "$failures"
