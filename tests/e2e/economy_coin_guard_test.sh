#!/usr/bin/env bash
# A coin pack tapped twice while the sandbox store works is bought once, and the shop opens again on
# each of the store's answers, as a player meets them: bought (the coins rise from the pack), failed,
# and none at all (the game stops waiting a minute after it is back in the foreground).
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A fresh install past the version reward and the daily bonus (100 coins), in the coin shop.
cat >"$work/shop" <<'SCRIPT'
frames 60
press BtnPurcharseClearingcomfrn
frames 60
press btnClickedget
frames 60
expect profile.coins == 100
press BtnClickedBuyGold
frames 60
expect menuState == PurchaseCoinState
SCRIPT

# run NAME STORE: runs the shop's script and then $work/NAME.script with the sandbox store answering
# STORE; its standard output in $work/NAME.out, its log in $work/NAME.err.
run() {
  cat "$work/shop" "$work/$1.script" >"$work/$1.full"
  "$program" --headless --data-dir "$work/$1.data" --clock 1700000000 --sandbox-store "$2" \
    --script "$work/$1.full" >"$work/$1.out" 2>"$work/$1.err"
  local code=$?
  if [ "$code" -ne 0 ]; then
    fail "the $1 script exited with $code:"
    grep -v '^D/' "$work/$1.err" | tail -20
  fi
}

# check NAME PYTHON: PYTHON judges `dumps` (the run's dumps) and exits with its complaint.
check() {
  grep '^{' "$work/$1.out" | python3 -c '
import json, sys
dumps = [json.loads(line) for line in sys.stdin]
def labels(d, member): return [l["text"] for l in d["labels"] if l["member"] == member]
def buy_buttons(d): return {b["selector"]: b["enabled"] for b in d["buttons"] if b["selector"].startswith("BtnBuyLayer") and b["selector"] != "BtnBuyLayerClose"}
'"$2" || failures=$((failures + 1))
}

# Bought: a second tap 0.3 s after the first, while the store takes 1.5 s.
cat >"$work/bought.script" <<'SCRIPT'
tap 500 612
frames 18
tap 500 612
tap 500 356
frames 2
dump
frames 80
expect profile.coins == 130
dump
frames 120
expect profile.coins == 130
dump
SCRIPT
run bought bought
[ "$(grep -c '^Purchase item id: ' "$work/bought.out")" -eq 1 ] || fail "two taps made more than one purchase line"
[ "$(grep -c 'SANDBOX purchase of .*no money is taken' "$work/bought.err")" -eq 1 ] ||
  fail "two taps reached the sandbox store more than once"
check bought '
waiting, arrived, later = dumps
problems = []
if labels(waiting, "purchaseStatus") != ["Waiting for the store…"]: problems.append("no waiting line: %s" % labels(waiting, "purchaseStatus"))
if "Buying…" not in labels(waiting, "coin60price"): problems.append("the tapped pack does not read as buying")
if buy_buttons(waiting) != {"BtnBuyLayerFiveGold": True, "BtnBuyLayerTenGold": False, "BtnBuyLayerFifteenGold": False, "BtnBuyLayerTwentyGold": False}:
    problems.append("while waiting the buttons are %s" % buy_buttons(waiting))
if labels(arrived, "purchaseGain") != ["+30"]: problems.append("the coins bought are not shown: %s" % labels(arrived, "purchaseGain"))
if labels(arrived, "purchaseStatus") != ["Thank you! 30 coins added."]: problems.append("no thanks: %s" % labels(arrived, "purchaseStatus"))
if not all(buy_buttons(arrived).values()): problems.append("after the purchase the buttons are %s" % buy_buttons(arrived))
if labels(later, "purchaseGain"): problems.append("the +30 stays")
sys.exit("; ".join(problems) or None)'

# Failed: the store says no; nothing is credited and any pack can be bought again.
cat >"$work/failed.script" <<'SCRIPT'
press BtnBuyLayerTenGold
frames 100
expect profile.coins == 100
dump
press BtnBuyLayerTenGold
frames 2
SCRIPT
run failed failed
[ "$(grep -c '^Purchase item id: item_02' "$work/failed.out")" -eq 2 ] || fail "a pack could not be bought again after a failed purchase"
check failed '
failed, = dumps
problems = []
if labels(failed, "purchaseStatus") != ["The purchase was not completed. No coins were added."]: problems.append("the line reads %s" % labels(failed, "purchaseStatus"))
if not all(buy_buttons(failed).values()) or len(buy_buttons(failed)) != 4: problems.append("the buttons are %s" % buy_buttons(failed))
if labels(failed, "purchaseGain"): problems.append("coins shown arriving")
sys.exit("; ".join(problems) or None)'

# Silent: 50 s, ten minutes away (a store's sheet), 50 s back: still waiting; ten more: open again.
cat >"$work/silent.script" <<'SCRIPT'
press BtnBuyLayerFiveGold
frames 3000
background
clock +600
foreground
frames 3000
dump
frames 660
expect profile.coins == 100
dump
SCRIPT
run silent silent
check silent '
waiting, over = dumps
problems = []
if labels(waiting, "purchaseStatus") != ["Waiting for the store…"]: problems.append("it stopped waiting early: %s" % labels(waiting, "purchaseStatus"))
if labels(over, "purchaseStatus") != ["The store did not answer. Any coins bought still arrive."]: problems.append("the line reads %s" % labels(over, "purchaseStatus"))
if not all(buy_buttons(over).values()): problems.append("the buttons are %s" % buy_buttons(over))
sys.exit("; ".join(problems) or None)'

[ "$failures" -eq 0 ] && echo "a double tap bought one pack; bought, failed and unanswered purchases each opened the shop again"
exit "$failures"
