#!/usr/bin/env bash
# Every C and C++ file of ours is laid out as the project's .clang-format lays it out, so that no later
# change carries a reformatting inside it. Lists what differs, with the command that mends it.
set -euo pipefail
source "$(dirname "$0")/our_sources.sh"
cd "$1"
our_sources
# One run over every file; its reports name each file that differs at the start of a line.
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) && status=0 || status=$?
mapfile -t bad < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
  printf '%s\n' "$report" >&2
  exit 1
fi
if [ ${#bad[@]} -ne 0 ]; then
  printf 'not laid out as .clang-format says: %s\n' "${bad[@]}" >&2
  echo "mend with: clang-format -i ${bad[*]}" >&2
  exit 1
fi
echo "${#files[@]} files laid out as .clang-format says"
