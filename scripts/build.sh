#!/usr/bin/env bash
# Configures and builds Folivo into build/<type> (release or debug).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-release}
case "$type" in
  release) cmake_type=Release ;;
  debug) cmake_type=Debug ;;
  *) echo "usage: $0 [release|debug]" >&2; exit 64 ;;
esac
dir="$top/build/$type"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$cmake_type" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
