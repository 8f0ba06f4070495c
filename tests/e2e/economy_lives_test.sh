#!/usr/bin/env bash
# Lives as a player meets them on the menu: one taken by a round, regenerated across a jump of the
# clock with the ceiling of five, and bought with coins (5 for 7, 10 for 10, none without the coins).
set -uo pipefail
program=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" --headless --start menu --data-dir "$work/data" --clock 1700000000 --script "$script" \
  >"$work/out" 2>"$work/err"
code=$?
if [ "$code" -ne 0 ]; then
  echo "FAIL: the lives script exited with $code:"
  grep -v '^D/' "$work/err" | tail -20
  exit 1
fi
grep '^{' "$work/out" | python3 -c '
import json, sys
d = [json.loads(line) for line in sys.stdin]
problems = []
def label(dump, member):
    texts = [l["text"] for l in dump["labels"] if l["member"] == member]
    return texts[0] if texts else None
if len(d) != 4:
    sys.exit("expected 4 dumps, got %d" % len(d))
used, refilled, five, ten = d
before, after = used["profile"]["last_free_life_time"], refilled["profile"]["last_free_life_time"]
if after - before != 960:
    problems.append("the regeneration clock moved by %d s, not 960" % (after - before))
if label(used, "lifeTimeLabel") is None or label(refilled, "lifeTimeLabel") is not None:
    problems.append("the life countdown is not shown with four lives and hidden with five")
if label(five, "LifeNum") != "5" or label(ten, "LifeNum") != "10":
    problems.append("the confirmations show %s and %s lives, not 5 and 10" % (label(five, "LifeNum"), label(ten, "LifeNum")))
if label(five, "lifeLabel") != "+5" or label(five, "GoldNumLabel") != "23":
    problems.append("the status bar shows %s lives and %s coins, not +5 and 23" % (label(five, "lifeLabel"), label(five, "GoldNumLabel")))
for p in problems: print("FAIL: " + p)
sys.exit(1 if problems else 0)
' || exit 1
echo "a life was taken, regenerated up to five, and lives were bought with coins"
