#!/usr/bin/env bash
# The leaderboard page as a browser draws it: starts the real server on loopback, fills the board by
# uploads, renders the page in headless Chromium at phone and desktop widths and checks each picture
# shows the page (not a blank or an error page) with the player's own row in view. The screenshots stay
# in the work folder to be looked at.
#
# Usage: page_browser_test.sh PATH_TO_glintfall-rank-server WORK_FOLDER
set -euo pipefail

binary=$1
work=$2
bound=20  # seconds any one wait may take

rm -rf "$work"
mkdir -p "$work"
export HOME=$work

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
ok() { echo "ok: $*"; }

command -v chromium >/dev/null || fail "chromium is not installed (scripts/setup-deps installs it)"

"$binary" --listen 127.0.0.1:0 --store "sqlite:$work/scores.db" --uid-rate 0 --address-rate 0 \
    2>"$work/server.log" &
server=$!
trap 'kill -TERM $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT

port=
for _ in $(seq $((bound * 10))); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
    [ -n "$port" ] && break
    kill -0 $server 2>/dev/null || break
    sleep 0.1
done
[ -n "$port" ] || fail "the server did not start: $(cat "$work/server.log")"

# One request over bash's own socket, so the test needs no HTTP client; the whole answer on stdout.
request() {
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
    timeout $bound cat <&3
    exec 3<&-
}

uid_of() { printf 'player-%s' "$1" | md5sum | cut -c1-32; }

# 130 players so the viewed one sits outside the top 100; the leader holds the largest score the game
# can send, the widest number the page must fit.
players=130
for i in $(seq $players); do
    score=$((5000 + i * 1237))
    [ "$i" -eq $players ] && score=2147483647
    answer=$(request "/wumble/?uid=$(uid_of "$i")&topScore=$score&contry=&name=")
    case $answer in "HTTP/1.1 200"*) ;; *) fail "upload $i was refused: ${answer%%$'\r'*}" ;; esac
done
ok "$players players uploaded"

self=$(uid_of 15)  # rank 116
page=$(request "/?uid=$self")
head=${page%%$'\r\n\r\n'*}
case $head in "HTTP/1.1 200"*) ;; *) fail "the page answered ${head%%$'\r'*}" ;; esac
grep -qi '^Content-Type: text/html; charset=utf-8' <<<"$head" || fail "the page is not sent as HTML"
grep -qi "^Content-Security-Policy: default-src 'none'" <<<"$head" || fail "the page allows scripts"
grep -q 'is ranked 116 of 130' <<<"$page" || fail "the page does not place the player"
ok "the page is HTML, forbids scripts and places the player"
answer=$(request "/?uid=%3Cscript%3E")
case $answer in "HTTP/1.1 400"*) ;; *) fail "a bad uid answered ${answer%%$'\r'*}" ;; esac
grep -q -i 'script' <<<"$answer" && fail "a bad uid is echoed"
ok "a bad uid gets 400 and is not echoed"

# The own row's background (--self in the page's light scheme).
self_colour='#ffefbd'

# shot NAME WIDTH HEIGHT TARGET: a screenshot of the page at that window size.
shot() {
    local file="$work/$1.png"
    timeout 60 chromium --headless --disable-gpu --no-sandbox --hide-scrollbars --no-first-run \
        --disable-dev-shm-usage --user-data-dir="$work/profile" --window-size="$2,$3" \
        --screenshot="$file" "http://127.0.0.1:$port$4" >"$work/$1.chromium.log" 2>&1 ||
        fail "chromium failed for $1: $(tail -n 5 "$work/$1.chromium.log")"
    [ -s "$file" ] || fail "chromium wrote no screenshot for $1"
    local size
    size=$(identify -format '%wx%h' "$file")
    [ "$size" = "$2x$3" ] || fail "$1 is $size, not $2x$3"
    # A blank page, or one that failed to load, has a colour or two; text and the table's shades have
    # many, from anti-aliasing alone.
    local colours
    colours=$(convert "$file" -format '%k' info:)
    [ "$colours" -ge 16 ] || fail "$1 looks blank: $colours colours"
    echo "$1: $size, $colours colours"
}

# The pixels of the own row's colour in a screenshot.
self_pixels() {
    convert "$1" -fill black +opaque "$self_colour" -fill white -opaque "$self_colour" \
        -format '%[fx:round(mean*w*h)]' info:
}

shot phone 390 844 "/?uid=$self"
shot narrow 360 740 "/?uid=$self"
shot desktop 1280 900 "/?uid=$self"
shot stranger 390 844 "/"
for name in phone narrow desktop; do
    pixels=$(self_pixels "$work/$name.png")
    # At least a row's worth: a table row is some 40 px high and most of the column wide.
    [ "$pixels" -ge 4000 ] || fail "the own row is not in view on $name ($pixels pixels of its colour)"
    ok "the own row is in view on $name ($pixels pixels of its colour)"
done
pixels=$(self_pixels "$work/stranger.png")
[ "$pixels" -eq 0 ] || fail "a page without a uid marks a row ($pixels pixels)"
ok "a page without a uid marks no row"
compare -metric AE "$work/phone.png" "$work/stranger.png" "$work/phone-vs-stranger.png" 2>"$work/diff.txt" || true
[ "$(cut -d' ' -f1 <"$work/diff.txt")" != 0 ] || fail "the page with a uid draws the same as without"

kill -TERM $server
wait $server || fail "the server did not stop cleanly"
trap - EXIT
echo "screenshots in $work"
