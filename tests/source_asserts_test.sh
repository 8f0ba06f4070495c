#!/usr/bin/env bash
# Our C and C++ assert with ENGINE_ASSERT, which stays live in every build type; the C library's
# assert() is gone in any build that defines NDEBUG (CMake's optimised ones do), so a mistake it was
# meant to stop would pass there in silence. Lists every use of it, with the line to mend.
set -euo pipefail
source "$(dirname "$0")/our_sources.sh"
cd "$1"
our_sources
if uses=$(grep -nE '(^|[^[:alnum:]_])assert[[:space:]]*\(|#[[:space:]]*include[[:space:]]*<(cassert|assert\.h)>' \
            "${files[@]}"); then
  printf '%s\n' "$uses" >&2
  echo "assert() is switched off by NDEBUG: use ENGINE_ASSERT(condition, \"what was forgotten\")" \
       "from engine/base/Assert.h" >&2
  exit 1
fi
echo "${#files[@]} files assert only with ENGINE_ASSERT"
