#!/usr/bin/env bash
# The game with --lang jp as a player meets it: the texts the code sets at run time come from the
# Japanese text dictionary (the rank dialog's notice after the first portal login, the life shop's login text, the confirmation's
# amount, the tutorial's four captions), compared with the dictionary itself; and no screen it passes
# (the rewards, the menu, settings, the shops, the tutorial) shows an English word.
set -uo pipefail
program=$1
scripts=$2
assets=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

for run in first again screens; do
  data=$work/data
  [ "$run" = screens ] && data=$work/data-screens
  "$program" --headless --lang jp --data-dir "$data" --clock 1700000000 \
    --script "$scripts/japanese_$run.script" >>"$work/out" 2>"$work/$run.err" || {
    echo "FAIL: the $run run failed:"
    grep -v '^[DI]/' "$work/$run.err" | tail -10
    failures=$((failures + 1))
  }
done

python3 - "$work/out" "$assets/Language/jp/loc-kit.plist" <<'PY' || failures=$((failures + 1))
import json, plistlib, sys
dumps = [json.loads(line) for line in open(sys.argv[1])]
jp = plistlib.load(open(sys.argv[2], "rb"))
if len(dumps) != 17:
    sys.exit("FAIL: expected 17 dumps, got %d" % len(dumps))
def texts(dump, member): return [l["text"] for l in dump["labels"] if l["member"] == member]
problems = []
def check(ok, what):
    if not ok: problems.append(what)
reward, menu, shop = dumps[0], dumps[1], dumps[2]
check(texts(reward, "LifeNum") == ["10"], "the login reward's confirmation shows %s lives, not 10" % texts(reward, "LifeNum"))
check(jp["present_more_games"] in texts(reward, "UserNameLabel"),
      "the rank dialog's notice after the login is not the Japanese text: %s" % texts(reward, "UserNameLabel"))
check(texts(shop, "LoginDescription") == [jp["earned_bonus_lifes"]],
      "the life shop's login text is %s" % texts(shop, "LoginDescription"))
login = [b for b in shop["buttons"] if b["selector"] == "" and b["y"] < 300]
check(len(login) == 1 and not login[0]["enabled"], "the used login button is not disabled: %s" % login)
captions = [texts(d, "helpstring") for d in dumps[3:7]]
check(captions == [[jp["help_%d" % page]] for page in (1, 2, 3, 4)], "the tutorial's captions were %s" % captions)
# A screen in Japanese shows no English word: OK is what Japanese players read too, "x5" is a count,
# and the rank list's names are players' names, in whatever script they chose.
import re
allowed = {"OK"}
for k, dump in enumerate(dumps):
    shown = [l["text"] for l in dump["labels"] if l["member"] != "UserNameLabel"]
    shown += [b["title"] for b in dump["buttons"] if b["title"]]
    for text in shown:
        words = [w for w in re.findall(r"[A-Za-z]{2,}", text) if w not in allowed]
        check(not words, "dump %d (%s) shows English: %r" % (k, dump["menuState"] or dump["scene"], text))
for p in problems: print("FAIL: " + p)
sys.exit(1 if problems else 0)
PY

[ "$failures" -eq 0 ] && echo "the run-time texts come from the Japanese dictionary"
exit "$failures"
