#!/usr/bin/env bash
# Screenshots of every screen and dialog, as a player meets them, for docs/screens/.
# Usage: bash tests/e2e/screens.sh <build-dir> <out-dir>
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <build-dir> <out-dir>" >&2
  exit 2
fi
build=$1
out=$2
program=$build/app/desktop/glintfall
[ -x "$program" ] || { echo "no desktop program at $program: build the glintfall_desktop target" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
exec python3 "$(dirname "$0")/screens.py" "$program" "$out"
