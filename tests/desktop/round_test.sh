#!/usr/bin/env bash
# A whole round in the desktop program, headless: the script's own expectations check the phases, the
# score, time-up and the hand-over to the menu on the round's result. Run twice: a round with one
# clock is the same round every time.
set -uo pipefail
program=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for run in first second; do
  "$program" --headless --start game --data-dir "$work/$run" --clock 1700000000 --script "$script" \
    >"$work/$run.out" 2>"$work/$run.err"
  code=$?
  if [ "$code" -ne 0 ]; then
    echo "FAIL: the $run run exited with $code"
    grep -v '^[DI]/' "$work/$run.err" | tail -20
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "the round ran to time-up and the menu, twice"
exit "$failures"
