#!/usr/bin/env bash
# The settings as a player meets them: a fresh install's switches show what the launch stored, the
# sound switched off stays off when the program is started again on the same data, and the tutorial
# opened from the settings, swiped through and closed.
set -uo pipefail
program=$1
scripts=$2
assets=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

run() {  # name script extra-options...
  local name=$1 script=$2
  shift 2
  "$program" --headless --data-dir "$work/data" --clock 1700000000 --script "$script" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" || {
    echo "FAIL: the $name run failed:"
    grep -v '^[DI]/' "$work/$name.err" | tail -10
    failures=$((failures + 1))
  }
}

run fresh "$scripts/settings_fresh_install.script"

rm -rf "$work/data"
run mute "$scripts/settings_mute.script" --start menu
run restart "$scripts/settings_restart.script" --start menu
run unmuted "$scripts/settings_unmuted.script" --start menu

rm -rf "$work/data"
run tutorial "$scripts/settings_tutorial.script" --start menu --lang en
python3 - "$work/tutorial.out" "$assets/Language/en/loc-kit.plist" <<'PY' || failures=$((failures + 1))
import json, plistlib, sys
dumps = [json.loads(line) for line in open(sys.argv[1])]
texts = plistlib.load(open(sys.argv[2], "rb"))
captions = [[l["text"] for l in d["labels"] if l["member"] == "helpstring"] for d in dumps]
pages = ["help_1", "help_2", "help_3", "help_4", "help_4", "help_4"]
expected = [[texts[p]] for p in pages]
if captions != expected:
    sys.exit("FAIL: the captions were %s, not the texts of %s" % (captions, pages))
PY

[ "$failures" -eq 0 ] && echo "a fresh install's settings show what is stored; the sound stays off across a restart; the tutorial swipes through its four pages and returns"
exit "$failures"
