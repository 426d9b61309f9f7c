#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Folivo with the given arguments.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" release
exec "$top/build/release/bin/folivo" "$@"
