#!/usr/bin/env bash
# The game as a packager and a player get it: installed under a prefix, the prefix moved elsewhere, the
# moved program run headless to the main menu; no path of the source or build tree inside what was
# installed; the desktop entry and the metainfo valid; the Debian package built with computed
# dependencies, unpacked into a root of its own and its program run the same way.
# Arguments: BUILD_DIR SOURCE_DIR CMAKE CPACK SCRIPT no-build-paths|sanitizer-paths-allowed
set -uo pipefail
build=$1
source=$2
cmake=$3
cpack=$4
script=$5
paths=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs PROGRAM headless on the script from a fresh data folder; true when its last dump is the main
# menu with its play button ready.
shows_main_menu() {  # name program
  local name=$1 program=$2
  rm -rf "$work/data"
  timeout 90 "$program" --headless --clock 1700000000 --data-dir "$work/data" --script "$script" \
    >"$work/out" 2>"$work/err"
  local code=$?
  if [ "$code" -ne 0 ]; then
    fail "$name: the program exited with $code:"
    grep -v '^[DI]/' "$work/err" | tail -15
    return
  fi
  python3 - "$work/out" <<'PY' || fail "$name: the last dump is not the main menu"
import json, sys
dumps = [json.loads(line) for line in open(sys.argv[1]) if line.startswith("{")]
last = dumps[-1] if dumps else {}
ready = [b for b in last.get("buttons", []) if b["selector"] == "BtnPalyGame" and b["enabled"]]
ok = last.get("scene") == "menu" and last.get("menuState") == "SplashMenuState" and ready
if not ok:
    print("last dump:", json.dumps({k: last.get(k) for k in ("scene", "menuState", "buttons")})[:1500])
sys.exit(0 if ok else 1)
PY
}

# --- the installed tree, moved ---
if ! "$cmake" --install "$build" --prefix "$work/first-prefix" >"$work/install.log" 2>&1; then
  fail "cmake --install failed:"
  tail -20 "$work/install.log"
  exit 1
fi
mkdir -p "$work/moved"
mv "$work/first-prefix" "$work/moved/prefix"
prefix=$work/moved/prefix
shows_main_menu "the moved installed tree" "$prefix/bin/glintfall"

# The build tree's marker stays behind: the installed program has only its own share folder.
[ ! -e "$prefix/bin/glintfall-assets.txt" ] || fail "the build tree's asset marker was installed"
# Without its share folder the program says what is missing and stops, rather than running blind.
mkdir -p "$work/bare/bin"
cp -a "$prefix/bin/glintfall" "$work/bare/bin/"
cp -a "$prefix/lib" "$work/bare/"
if timeout 60 "$work/bare/bin/glintfall" --headless --data-dir "$work/data" --script "$script" \
  >/dev/null 2>"$work/err"; then
  fail "a program without its assets exited with 0"
fi
grep -q "cannot find the game's assets" "$work/err" || { fail "no word on the missing assets:"; tail -5 "$work/err"; }

for binary in "$prefix/bin/glintfall" "$prefix/lib/glintfall/libglintfall.so"; do
  [ -f "$binary" ] || { fail "not installed: $binary"; continue; }
  [ "$paths" = no-build-paths ] || continue
  for tree in "$source" "$build"; do
    found=$(strings -a "$binary" | grep -F -m 3 -- "$tree")
    [ -z "$found" ] || fail "$(basename "$binary") holds the path $tree: $found"
  done
done
[ "$paths" = no-build-paths ] || echo "note: a sanitizer tree; its programs name its suppression files"

app=org.glintfall.Glintfall
desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "the installed desktop entry is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >"$work/appstream" 2>&1 ||
  { fail "the metainfo is not valid:"; cat "$work/appstream"; }
grep -q '^Icon=org.glintfall.Glintfall$' "$prefix/share/applications/$app.desktop" || fail "the desktop entry names no icon"
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
  [ "$dims" = "${size}x${size}" ] || fail "icon $icon: expected ${size}x${size}, got '${dims}'"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no scalable icon"

# --- the Debian package ---
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1; then
  fail "cpack failed:"
  tail -20 "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/packages/*.deb 2>/dev/null | head -1)
if [ -z "$deb" ]; then
  fail "cpack made no .deb"
else
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  # Computed, not typed: every library the program and the game library link comes from a package
  # that Depends names, with the version its symbols need.
  names=$(sed -e 's/ *([^)]*)//g' -e 's/, */\n/g' <<<"$depends")
  grep -qxF libsdl2-2.0-0 <<<"$names" || fail "Depends lacks libsdl2-2.0-0"
  grep -q "(>=" <<<"$depends" || fail "no versioned dependency: Depends was not computed from the symbols"
  for soname in $(readelf -d "$prefix/bin/glintfall" "$prefix/lib/glintfall/libglintfall.so" |
    sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u); do
    [ "$soname" = libglintfall.so ] && continue
    library=$(ldconfig -p | awk -v name="$soname" '$1 == name { print $NF; exit }')
    [ -n "$library" ] || { fail "$soname: not found on this system"; continue; }
    owner=$(dpkg -S "$(readlink -f "$library")" 2>/dev/null || dpkg -S "$library" 2>/dev/null)
    owner=${owner%%:*}
    [ -n "$owner" ] || { fail "$soname: no package holds $library"; continue; }
    grep -qxF -- "$owner" <<<"$names" || fail "Depends lacks $owner, the package of $soname"
  done
  # libcurl is opened at run time, not linked: its package must be named all the same.
  grep -q "^libcurl" <<<"$names" || fail "Depends lacks libcurl, which the program opens for its requests"
  grep -q "glintfall" <<<"$names" && fail "the package depends on itself: $depends"
  dpkg-deb -c "$deb" >"$work/contents"
  for file in ./usr/bin/glintfall ./usr/lib/glintfall/libglintfall.so ./usr/share/applications/$app.desktop \
    ./usr/share/metainfo/$app.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/$app.png \
    ./usr/share/glintfall/xml/; do
    grep -qF -- " $file" "$work/contents" || fail "the package lacks $file"
  done
  dpkg -x "$deb" "$work/root"
  shows_main_menu "the unpacked package" "$work/root/usr/bin/glintfall"
fi

[ "$failures" -eq 0 ] && echo "installed, moved and packaged: every check passed"
exit "$failures"
