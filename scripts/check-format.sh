#!/usr/bin/env bash
# Checks that the C++ sources under src/, tests/ and fuzz/ are as the committed
# .clang-format writes them; prints what differs and fails if anything does.
# `clang-format -i FILE` fixes a file. Exits 77 (skipped) without clang-format.
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
  echo "SKIP: $formatter is missing (Debian package clang-format; scripts/setup.sh installs it)"
  exit 77
fi
cd "$top"
# The tracked files of a clone; every source file of an unpacked tree without git.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
                                              'fuzz/*.cpp' 'fuzz/*.h')
else
  mapfile -d '' files < <(find src tests fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
[ ${#files[@]} -gt 0 ] || { echo "no sources found under $top" >&2; exit 1; }
"$formatter" --dry-run -Werror --style=file "${files[@]}"
echo "${#files[@]} files formatted as .clang-format asks"
