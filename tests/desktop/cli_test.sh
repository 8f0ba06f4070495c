#!/usr/bin/env bash
# The desktop program's command line and script driver, as a user meets them: the exit codes, the
# messages that name the line, and the determinism of headless runs.
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# Every run starts as a fresh install: a script's result must not depend on the run before it.
run() { rm -rf "$work/data"; "$program" --data-dir "$work/data" "$@" >"$work/out" 2>"$work/err"; echo $?; }
check() {  # name expected actual
  if [ "$2" != "$3" ]; then echo "FAIL: $1: expected $2, got $3"; cat "$work/err"; failures=$((failures + 1)); fi
}
contains() {  # name file text
  grep -qF -- "$3" "$2" || { echo "FAIL: $1: '$3' not in $2:"; cat "$2"; failures=$((failures + 1)); }
}

check "help" 0 "$(run --help)"
contains "help lists the options" "$work/out" "--script"
check "unknown option" 2 "$(run --bogus)"
contains "unknown option is named" "$work/err" "bogus"
check "headless without a script" 2 "$(run --headless)"
check "unreadable script" 2 "$(run --headless --script "$work/missing.txt")"
check "bad language" 2 "$(run --lang xx --headless --script /dev/null)"
# The network address stands for the machine's: printable, without spaces, at most 64 characters.
for address in '' 'two words' $'tab\there' "$(printf 'x%.0s' {1..65})" $'caf\xc3\xa9'; do
  check "network address '$address'" 2 "$(run --network-address "$address" --headless --script /dev/null)"
  contains "network address '$address' is explained" "$work/err" "--network-address: expected 1 to 64 printable"
done
# A terminal is never sent the bad value back: it may hold control characters.
run --network-address $'bad\e]0;title\a' --headless --script /dev/null >/dev/null
! grep -qF 'title' "$work/err" || { echo "FAIL: the bad network address is echoed"; cat "$work/err"; failures=$((failures + 1)); }
# The rank server is a base address the upload's path and query are added to.
for server in 'ftp://127.0.0.1/' 'http://' 'http:///path' '127.0.0.1:8080' 'http://host/?uid=1' 'http://a b/'; do
  check "rank server '$server'" 2 "$(run --rank-server "$server" --headless --script /dev/null)"
  contains "rank server '$server' is explained" "$work/err" "--rank-server: expected an http:// or https://"
done
printf 'frames 1\n' >"$work/one.txt"
check "a network address of 64 characters" 0 "$(run --network-address "$(printf 'x%.0s' {1..64})" --headless --script "$work/one.txt")"

printf 'frames 2\nwobble 3\n' >"$work/unknown.txt"
check "unknown command" 2 "$(run --headless --script "$work/unknown.txt")"
contains "unknown command names its line" "$work/err" "unknown.txt:2:"
printf '# a comment\nframes x\n' >"$work/badnumber.txt"
check "bad number" 2 "$(run --headless --script "$work/badnumber.txt")"
contains "bad number names its line" "$work/err" "badnumber.txt:2:"
# The game keeps epoch seconds in 32 bits: a clock outside 1970..2038 is refused, not wrapped.
for clock in 'clock +1e300' 'clock +2889999999999999999999900' 'clock =-1' 'clock =2147483648' 'clock +500000000'; do
  printf 'frames 1\n%s\nframes 1\n' "$clock" >"$work/clock.txt"
  check "$clock" 2 "$(run --headless --clock 1700000000 --script "$work/clock.txt")"
  contains "$clock names its line" "$work/err" "clock.txt:2:"
done
printf 'clock =2147483647\nframes 1\nclock =0\nframes 1\nclock +60\n' >"$work/clock.txt"
check "a clock at either end of the range" 0 "$(run --headless --clock 1700000000 --script "$work/clock.txt")"
printf 'frames 3\nexpect frame == 99\n' >"$work/expect.txt"
check "failed expect" 1 "$(run --headless --script "$work/expect.txt")"
contains "failed expect says what it saw" "$work/err" "it is 3"

cat >"$work/round.txt" <<SCRIPT
frames 5
dump
tap 320 480
drag 100 300 400 300 4
key back
background
clock +30
foreground
frames 30
dump
screenshot $work/shot.png
expect frame >= 39
SCRIPT
check "a script runs" 0 "$(run --headless --clock 1700000000 --script "$work/round.txt")"
cp "$work/out" "$work/first"
check "the same script again" 0 "$(run --headless --clock 1700000000 --script "$work/round.txt")"
cmp -s "$work/first" "$work/out" || { echo "FAIL: two runs of one script differ"; diff "$work/first" "$work/out"; failures=$((failures + 1)); }
[ "$(wc -l <"$work/out")" -eq 2 ] || { echo "FAIL: expected two dump lines"; cat "$work/out"; failures=$((failures + 1)); }
head -c 8 "$work/shot.png" | od -An -c | grep -q 'P   N   G' || { echo "FAIL: no PNG screenshot"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all command-line checks passed"
exit "$failures"
