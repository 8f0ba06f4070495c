#!/usr/bin/env bash
# Leaving the game and coming back, and the quit dialog's cancel, as a player meets them: a round to be
# played comes back under its pause menu and stays frozen until the player resumes it; one whose time
# is up goes on into its results; the menu only stops while it is away or under the quit dialog. The scripts check what they can alone; the dumps are compared here.
set -uo pipefail
program=$1
scripts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

play() {  # name start script
  "$program" --headless --start "$2" --data-dir "$work/$1" --clock 1700000000 --script "$3" \
    >"$work/$1.out" 2>"$work/$1.err"
  local code=$?
  if [ "$code" -ne 0 ]; then
    echo "FAIL: the $1 script exited with $code:"
    grep -v '^[DI]/' "$work/$1.err" | tail -20
    failures=$((failures + 1))
    return 1
  fi
}

if play round game "$scripts/background_round.script"; then
  python3 - "$work/round.out" <<'PY' || failures=$((failures + 1))
import json, sys
d = [json.loads(line) for line in open(sys.argv[1])]
problems = []
def check(ok, what):
    if not ok: problems.append(what)
def selectors(dump): return [b["selector"] for b in dump["buttons"]]
def frozen(a, b): return a["round"] == b["round"] and a["board"] == b["board"]
check(len(d) == 9, "expected 9 dumps, got %d" % len(d))
if len(d) == 9:
    play, away, back, quit, cancelled, again, resumed, asked, ran = d
    check(away["frame"] == play["frame"], "frames ran in the background")
    check(frozen(play, away), "the round changed in the background")
    check(back["frame"] > away["frame"], "no frames ran after the foreground")
    check(frozen(play, back), "the round ran on by itself after the foreground")
    check("pauseContinueCallback" in selectors(back), "the foreground left the round frozen without its pause menu")
    check(selectors(quit).count("cancel") == 1 and selectors(quit).count("confirm") == 1,
          "Back twice over the pause menu gave not exactly one quit dialog: %s" % selectors(quit))
    check("pauseContinueCallback" in selectors(quit), "the pause menu went under the quit dialog")
    check("cancel" not in selectors(cancelled), "cancel left the quit dialog up")
    check("pauseContinueCallback" in selectors(cancelled), "cancel took the pause menu away")
    check(frozen(play, cancelled), "the round ran on after cancel under its pause menu")
    check("pauseContinueCallback" in selectors(again) and frozen(play, again),
          "background and foreground with the pause menu open did not keep it up and the round frozen")
    check(resumed["round"]["countdown"] < play["round"]["countdown"] - 1.5,
          "the countdown did not run after continue: %s -> %s" % (play["round"]["countdown"], resumed["round"]["countdown"]))
    check("pauseContinueCallback" not in selectors(resumed), "the pause menu stayed after continue")
    check("cancel" in selectors(asked) and asked["round"]["countdown"] == resumed["round"]["countdown"],
          "Back during play did not freeze the round under the quit dialog")
    check(ran["round"]["countdown"] < asked["round"]["countdown"] - 1.5 and "cancel" not in selectors(ran),
          "the round did not run on after cancel during play")
for p in problems: print("FAIL: round: " + p)
sys.exit(1 if problems else 0)
PY
fi

if play phases game "$scripts/background_round_phases.script"; then
  python3 - "$work/phases.out" <<'PY' || failures=$((failures + 1))
import json, sys
d = [json.loads(line) for line in open(sys.argv[1])]
problems = []
def check(ok, what):
    if not ok: problems.append(what)
def selectors(dump): return [b["selector"] for b in dump["buttons"]]
check(len(d) == 5, "expected 5 dumps, got %d" % len(d))
if len(d) == 5:
    ready, back, started, timeup, results = d
    check(back["frame"] > ready["frame"], "no frames ran after the foreground")
    check(back["round"] == ready["round"] and back["board"] == ready["board"],
          "the round moved on by itself after the foreground")
    check("pauseContinueCallback" in selectors(back),
          "the foreground during \"ready\" left the round frozen without its pause menu")
    check("pauseContinueCallback" not in selectors(started) and started["round"]["countdown"] < 60,
          "continue did not start the round")
    check("pauseContinueCallback" not in selectors(timeup), "a pause menu was up at time-up")
    check("pauseContinueCallback" not in selectors(results) and "BtnComforn" in selectors(results),
          "the round did not go on into its results after the foreground at time-up: %s" % selectors(results))
for p in problems: print("FAIL: phases: " + p)
sys.exit(1 if problems else 0)
PY
fi

if play menu menu "$scripts/background_menu.script"; then
  python3 - "$work/menu.out" <<'PY' || failures=$((failures + 1))
import json, sys
d = [json.loads(line) for line in open(sys.argv[1])]
problems = []
def check(ok, what):
    if not ok: problems.append(what)
def countdown(dump):
    texts = [l["text"] for l in dump["labels"] if l["member"] == "lifeTimeLabel"]
    return texts[0] if texts else None
def selectors(dump): return [b["selector"] for b in dump["buttons"]]
check(len(d) == 6, "expected 6 dumps, got %d" % len(d))
if len(d) == 6:
    menu, away, back, quit, later, cancelled = d
    check(countdown(menu) is not None, "no life countdown on the menu with four lives")
    check(away["frame"] == menu["frame"] and countdown(away) == countdown(menu),
          "the menu ran in the background")
    # 600 frames of the clock went by in the background: the countdown catches up at once.
    check(countdown(back) is not None and countdown(back) < countdown(menu),
          "the countdown did not catch up after the foreground: %s -> %s" % (countdown(menu), countdown(back)))
    check(back["menuState"] == "SplashMenuState" and "cancel" not in selectors(back),
          "the foreground changed the menu's state or opened a dialog")
    check(selectors(quit).count("cancel") == 1, "Back twice gave not exactly one quit dialog: %s" % selectors(quit))
    check(later["frame"] > quit["frame"] and countdown(later) == countdown(quit),
          "the menu ran on under the quit dialog: %s -> %s" % (countdown(quit), countdown(later)))
    check("cancel" not in selectors(cancelled), "cancel left the quit dialog up")
    check(countdown(cancelled) < countdown(later), "the menu did not run on after cancel")
for p in problems: print("FAIL: menu: " + p)
sys.exit(1 if problems else 0)
PY
fi

[ "$failures" -eq 0 ] && echo "a round comes back under its pause menu and stays frozen until resumed, one at time-up goes on to its results; the menu runs on after the foreground and the quit dialog"
exit "$failures"
