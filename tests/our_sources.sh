# Sourced by the tests that read every C and C++ file of ours: fills the array `files` with them, from
# the current folder (a checkout: what git tracks or would track; an unpacked release without its
# history: the same folders git would list). Fails when there are none.
our_sources() {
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
  [ ${#files[@]} -gt 0 ] || { echo "no C or C++ files found under $PWD" >&2; return 1; }
}
