#!/usr/bin/env bash
# A round played through the desktop program's script driver, headless, from the pour to time-up and
# the hand-over to the menu, with taps on real cells: the script's own expectations do the checking.
set -uo pipefail
program=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" --headless --start game --data-dir "$work/data" --clock 1700000000 --script "$script" \
  >"$work/out" 2>"$work/err"
code=$?
if [ "$code" -ne 0 ]; then
  echo "FAIL: the round script exited with $code:"
  grep -v '^[DI]/' "$work/err" | tail -20
  # The taps were picked from the board of the first dump: show it, so that a changed board can be
  # told from a broken rule.
  echo "boards dumped:"
  grep -o '"board":[][0-9,]*' "$work/out"
  exit 1
fi
dumps=$(wc -l <"$work/out")
if [ "$dumps" -ne 4 ]; then
  echo "FAIL: expected 4 dumps, got $dumps"
  exit 1
fi
echo "the round ran from the pour to time-up and the menu, its taps on real groups scored"
