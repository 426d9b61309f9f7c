#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. The services the tests
# need (a private D-Bus session for notifications and the key store) are started
# here; GUI tests draw on Qt's offscreen platform, screenshots on a virtual display.
# End-to-end window tests start their own display, buses and accessibility
# registry (tests/e2e/run_e2e.py) and end them again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" release
cd "$top/build/release"
exec dbus-run-session -- ctest --output-on-failure --parallel "$(nproc)" --timeout 600
