#!/usr/bin/env bash
# Coin packs bought through the coin shop and the desktop host's sandbox store, as a player meets
# them: the product key on standard output, the report from the store's own thread, the coins
# credited on a later menu frame and shown in the status bar, also after the shop was closed.
set -uo pipefail
program=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$program" --headless --data-dir "$work/data" --clock 1700000000 --script "$script" >"$work/out" 2>"$work/err"
code=$?
if [ "$code" -ne 0 ]; then
  fail "the coin script exited with $code:"
  grep -v '^D/' "$work/err" | tail -20
  exit 1
fi
# Standard output holds the store's lines and the dumps, in the order they were made.
grep -v '^{' "$work/out" >"$work/purchases"
printf 'Purchase item id: item_02\nPurchase item id: item_03\n' | cmp -s - "$work/purchases" ||
  { fail "the purchase lines on standard output are not the two product keys:"; cat "$work/purchases"; }
grep -c 'SANDBOX purchase of "item_0[23]" completed' "$work/err" | grep -qx 2 ||
  fail "the sandbox store did not report both purchases"
grep '^{' "$work/out" | python3 -c '
import json, sys
dumps = [json.loads(line) for line in sys.stdin]
shown = [[l["text"] for l in d["labels"] if l["member"] == "GoldNumLabel"] for d in dumps]
sys.exit(0 if shown == [["165"], ["345"]] else "the status bar shows %s, not 165 then 345" % shown)
' || failures=$((failures + 1))

[ "$failures" -eq 0 ] && echo "two coin packs were bought through the sandbox store and credited on the menu"
exit "$failures"
