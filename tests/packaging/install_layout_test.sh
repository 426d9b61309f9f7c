#!/usr/bin/env bash
# Installs the build into a scratch root, as the Debian package does (prefix /usr), and checks
# that every file the desktop needs is where it looks and nothing else comes along.
#   install_layout_test.sh BUILD_DIR
set -uo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
if ! out=$(DESTDIR="$root" cmake --install "$build" --prefix /usr 2>&1); then
  echo "FAIL: cmake --install: $out"
  exit 1
fi

failed=0
fail() { echo "FAIL: $*"; failed=1; }

expected=(
  usr/bin/folivo
  usr/bin/folivo-cli
  usr/share/applications/com.velturn.folivo.desktop
  usr/share/metainfo/com.velturn.folivo.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/com.velturn.folivo.svg
  usr/share/man/man1/folivo-cli.1
  usr/share/folivo/manual/index.html
  usr/share/bash-completion/completions/folivo-cli
  usr/share/zsh/vendor-completions/_folivo-cli
)
for size in 16 24 32 48 64 128 256 512; do
  png=usr/share/icons/hicolor/${size}x${size}/apps/com.velturn.folivo.png
  expected+=("$png")
  if [ -f "$root/$png" ]; then
    got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not-png")' "$root/$png")
    [ "$got" = "${size}x${size}" ] || fail "$png is $got"
  fi
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "not installed: /$file"
done
[ -x "$root/usr/bin/folivo" ] && [ -x "$root/usr/bin/folivo-cli" ] || fail "programs are not executable"

# Nothing else: no test program, build tool or stray file (the manual may grow pages).
while IFS= read -r file; do
  file=${file#"$root"/}
  case $file in usr/share/folivo/manual/*) continue ;; esac
  printf '%s\n' "${expected[@]}" | grep -qxF "$file" || fail "installed but not expected: /$file"
done < <(find "$root" -type f -o -type l)

[ $failed -eq 0 ] && echo "install layout under /usr is complete"
exit $failed
