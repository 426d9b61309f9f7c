#!/usr/bin/env bash
# Builds the Debian package of Folivo into build/release: configures the release build for
# /usr, builds it and runs CPack, which names the package folivo_<version>-<build>_<arch>.deb.
# Install it with: sudo apt install ./build/release/folivo_*.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
dir="$top/build/release"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
cd "$dir"
cpack -G DEB
