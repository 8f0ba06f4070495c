#!/usr/bin/env bash
# The daily login bonus as a player meets it: the program launched once a day on one data folder,
# seven days in a row, an eighth, a second launch on one day, and a skipped day. Each day's gift is
# seen in what it adds to the profile (the daily table: time props, double-score props, small and big
# colour props, lives).
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
base=1700000000  # 22:13 UTC
failures=0

printf 'frames 60\npress BtnPurcharseClearingcomfrn\n' >"$work/first"
cat >"$work/gift" <<'SCRIPT'
frames 60
expect menuState == DailyLoginState
dump
press btnClickedget
frames 60
expect menuState == SplashMenuState
dump
SCRIPT
printf 'frames 60\nexpect menuState == SplashMenuState\ndump\ndump\n' >"$work/none"

launch() {  # day script...: one run of the program on that day, its scripts joined
  local day=$1
  shift
  cat "$@" >"$work/script"
  "$program" --headless --data-dir "$work/data" --clock $((base + day * 86400)) --script "$work/script" \
    >>"$work/out" 2>"$work/err" || {
    echo "FAIL: the launch on day $day failed:"
    grep -v '^[DI]/' "$work/err" | tail -10
    failures=$((failures + 1))
  }
}

launch 0 "$work/first" "$work/gift"
for day in 1 2 3 4 5 6 7; do launch "$day" "$work/gift"; done
launch 7 "$work/none"   # a second launch on the eighth day
launch 8 "$work/gift"
launch 10 "$work/gift"  # day 9 skipped

python3 - "$work/out" <<'PY' || failures=$((failures + 1))
import json, sys
dumps = [json.loads(line) for line in open(sys.argv[1])]
keys = ["time_items", "doubleScore", "small_changeColour", "big_changeColour", "lifes"]
# (launch, the streak counter stored, what the gift adds): the table's days 1 to 7, day 1 again on
# the eighth day, nothing on its second launch, day 2, then day 1 after the skipped day.
expected = [
    ("day 1", 1, {"time_items": 2}), ("day 2", 2, {"doubleScore": 2}),
    ("day 3", 3, {"small_changeColour": 2}), ("day 4", 4, {"lifes": 2}),
    ("day 5", 5, {"big_changeColour": 2}), ("day 6", 6, {"doubleScore": 4}),
    ("day 7", 6, {"lifes": 5}), ("day 8", 1, {"time_items": 2}),
    ("day 8 again", 1, {}), ("day 9", 2, {"doubleScore": 2}),
    ("day 11 after a skipped day", 1, {"time_items": 2}),
]
problems = []
if len(dumps) != 2 * len(expected):
    sys.exit("FAIL: expected %d dumps, got %d" % (2 * len(expected), len(dumps)))
for i, (name, counter, gift) in enumerate(expected):
    shown, paid = dumps[2 * i]["profile"], dumps[2 * i + 1]["profile"]
    added = {k: paid[k] - shown[k] for k in keys if paid[k] != shown[k]}
    if added != gift:
        problems.append("%s: the gift added %s, not %s" % (name, added, gift))
    if paid["login_succession_count"] != counter:
        problems.append("%s: the streak counter is %d, not %d" % (name, paid["login_succession_count"], counter))
first_day = dumps[-1]["profile"]["last_login_base_time"] // 86400
if first_day != (1700000000 + 10 * 86400) // 86400:
    problems.append("the streak after the skipped day does not start on that day")
for p in problems: print("FAIL: " + p)
sys.exit(1 if problems else 0)
PY

[ "$failures" -eq 0 ] && echo "eleven launches paid the seven-day cycle, restarted it on the eighth day and after a skipped day"
exit "$failures"
