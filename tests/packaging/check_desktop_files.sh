#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo as the desktop's own tools read them.
#   check_desktop_files.sh DESKTOP METAINFO METAINFO_WITH_SCREENSHOTS PROJECT_VERSION SCREENSHOT_DIR
# Exits 77 (skipped) when a validator is missing; scripts/setup.sh installs both.
set -euo pipefail
desktop=$1 metainfo=$2 with_screenshots=$3 version=$4 screenshots=$5

missing=()
command -v desktop-file-validate >/dev/null || missing+=("desktop-file-validate (desktop-file-utils)")
command -v appstreamcli >/dev/null || missing+=("appstreamcli (appstream)")
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: missing ${missing[*]}; scripts/setup.sh installs them"
  exit 77
fi

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# desktop-file-validate wants the installed name, the application's identifier.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$desktop" "$work/com.velturn.folivo.desktop"
if ! out=$(desktop-file-validate "$work/com.velturn.folivo.desktop" 2>&1); then
  fail "desktop-file-validate: $out"
elif [ -n "$out" ]; then
  fail "desktop-file-validate has remarks: $out"
fi

for file in "$metainfo" "$with_screenshots"; do
  out=$(appstreamcli validate --no-net --pedantic "$file" 2>&1) || fail "appstreamcli on $file: $out"
  # Pedantic remarks are fine to read, and none is expected.
  if grep -q '^[EWIP]:' <<<"$out"; then fail "appstreamcli remarks on $file: $out"; fi
done

# The newest release written down is the version being built: a new version needs its notes.
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "newest release in the metainfo is '$newest', the project is $version"

# Every screenshot the metainfo can name is committed, a PNG of the window's size.
for name in $(grep -o 'https://[^<]*\.png' "$with_screenshots" | sed 's|.*/||'); do
  png="$screenshots/$name"
  if [ ! -f "$png" ]; then fail "screenshot $name is not in $screenshots"; continue; fi
  size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not-png")' "$png")
  [ "$size" = "1240x720" ] || fail "screenshot $name is $size, not 1240x720"
done

[ $failed -eq 0 ] && echo "desktop entry and metainfo are valid"
exit $failed
