#!/usr/bin/env bash
# Configures and builds Folivo into build/<preset> with the CMake preset of that name
# (CMakePresets.json): release, debug (warnings are errors) or asan (sanitizers).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-release}
case "$preset" in
  release | debug | asan) ;;
  *) echo "usage: $0 [release|debug|asan]" >&2; exit 64 ;;
esac
cd "$top"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)"
