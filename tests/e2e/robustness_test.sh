#!/usr/bin/env bash
# Broken surroundings as a player may meet them: a store file that is not a database, a stray table in
# the data folder, a broken data table and a broken picture in an --assets folder (searched before the
# built-in assets), and a rank server that is down. Each time the game starts, reports the problem once, and plays on: the main
# menu, a round, its results.
set -uo pipefail
program=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

play() {  # case report-pattern options...: runs the script, then counts the lines matching the report
  local name=$1 pattern=$2
  shift 2
  "$program" --headless --data-dir "$work/$name/data" --clock 1700000000 --script "$script" "$@" \
    >"$work/$name/out" 2>"$work/$name/err"
  local code=$?
  if [ "$code" -ne 0 ]; then
    fail "$name: the game did not play on (exit $code):"
    grep -v '^[DI]/' "$work/$name/err" | tail -10
    return
  fi
  local reports
  reports=$(grep -cE "$pattern" "$work/$name/err")
  [ "$reports" -eq 1 ] || { fail "$name: reported $reports times, not once:"; grep -v '^[DI]/' "$work/$name/err" | tail -10; }
  [ "$(grep -c '^{' "$work/$name/out")" -eq 2 ] || fail "$name: expected 2 dumps"
}
setup() { mkdir -p "$work/$1/data" "$work/$1/assets/$(dirname "$2")"; }

# Not a database: moved aside untouched, a fresh store begun.
mkdir -p "$work/store/data"
head -c 4096 /dev/urandom >"$work/store/data/UserDefault.sqlite"
cp "$work/store/data/UserDefault.sqlite" "$work/store/garbage"
play store '^E/UserDefault: .*UserDefault\.sqlite is unusable'
cmp -s "$work/store/garbage" "$work/store/data/UserDefault.sqlite.corrupt-1700000000" ||
  fail "store: the broken file was not kept aside as it was"

# A table cut off in the middle: no achievements, the results still booked.
setup table xml/AchievementEN.xml
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Import><Row><Id>1</Id><Type>' >"$work/table/assets/xml/AchievementEN.xml"
play table '^E/.*AchievementEN\.xml' --assets "$work/table/assets"

# An empty language table left in the data folder: the data folder holds only the host's files, so the
# shipped table is read and nothing is reported.
mkdir -p "$work/stray/data/xml"
: >"$work/stray/data/xml/nf_conf_language.xml"
"$program" --headless --data-dir "$work/stray/data" --clock 1700000000 --script "$script" \
  >"$work/stray/out" 2>"$work/stray/err" || { fail "stray: a stray table in the data folder stopped the game:"; tail -5 "$work/stray/err"; }
grep -q 'nf_conf_language' "$work/stray/err" && fail "stray: the stray table was read"

# Pictures that do not decode: one of the menu (built twice in the run), one of the round.
for picture in img/mainmenu/img_exp_bar.png img/ui/img_btn_pause.png; do
  name=picture-$(basename "$picture" .png)
  setup "$name" "$picture"
  echo 'not a picture' >"$work/$name/assets/$picture"
  play "$name" "^E/.*\"$picture\"" --assets "$work/$name/assets"
done

# Nothing listens on port 9 of the loopback: the upload and the score post fail, each reported once,
# however often the menu posts again.
mkdir -p "$work/rank/data"
play rank '^W/HttpClient: request score post failed' --rank-server http://127.0.0.1:9/
grep -qE '^W/HttpClient: request rank upload failed' "$work/rank/err" || fail "rank: the failed upload was not reported"
grep '^{' "$work/rank/out" | tail -1 | python3 -c '
import json, sys
profile = json.load(sys.stdin)["profile"]
sys.exit(0 if profile["post_highest_score_status"] is False else "the best score counts as posted")
' || failures=$((failures + 1))

[ "$failures" -eq 0 ] && echo "a broken store, table and pictures and a rank server that is down were each reported once; the game played on"
exit "$failures"
