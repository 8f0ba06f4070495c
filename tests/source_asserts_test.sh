#!/usr/bin/env bash
# Our C and C++ assert with ENGINE_ASSERT, which stays live in every build type; the C library's
# assert() is gone in any build that defines NDEBUG (CMake's optimised ones do), so a mistake it was
# meant to stop would pass there in silence. Lists every use of it, with the line to mend.
set -euo pipefail
cd "$1"
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' f; do
    [ -f "$f" ] && files+=("$f")
  done < <(git ls-files -z --cached --others --exclude-standard -- '*.c' '*.cpp' '*.h')
else
  while IFS= read -r -d '' f; do
    files+=("$f")
  done < <(find app bench engine server src tests tools -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0)
fi
[ ${#files[@]} -gt 0 ] || { echo "no C or C++ files found under $1" >&2; exit 1; }
if uses=$(grep -nE '(^|[^[:alnum:]_])assert[[:space:]]*\(|#[[:space:]]*include[[:space:]]*<(cassert|assert\.h)>' \
            "${files[@]}"); then
  printf '%s\n' "$uses" >&2
  echo "assert() is switched off by NDEBUG: use ENGINE_ASSERT(condition, \"what was forgotten\")" \
       "from engine/base/Assert.h" >&2
  exit 1
fi
echo "${#files[@]} files assert only with ENGINE_ASSERT"
