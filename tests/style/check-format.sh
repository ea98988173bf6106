#!/usr/bin/env bash
# Fails when clang-format, with the tree's .clang-format, would change any
# C++ file that git tracks; names each such file and shows the change.
#   check-format.sh SOURCE_DIR [CLANG_FORMAT]
set -euo pipefail
root="$1"
clang_format="${2:-clang-format}"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
  # An unpacked source archive has no git: every C++ file outside build trees.
  mapfile -d '' files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)
fi
# A tracked file deleted in the working tree has nothing to format.
present=()
for f in "${files[@]}"; do [ -e "$f" ] && present+=("$f"); done
files=("${present[@]}")
[ "${#files[@]}" -gt 0 ] || { echo "no C++ files found under $root"; exit 1; }
# One run over every file; each complaint starts with the file's name.
if report=$("$clang_format" --dry-run --Werror "${files[@]}" 2>&1); then
  echo "${#files[@]} files formatted with the house style"
  exit 0
fi
mapfile -t unformatted < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ "${#unformatted[@]}" -eq 0 ]; then
  # clang-format itself failed (a bad .clang-format, an unreadable file).
  printf '%s\n' "$report"
  exit 1
fi
echo "not formatted with the house style (run: clang-format -i FILE):"
for f in "${unformatted[@]}"; do
  echo "  $f"
  "$clang_format" "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - || true
done
exit 1
