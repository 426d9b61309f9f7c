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

libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
expected=(
  usr/bin/folivo
  usr/bin/folivo-cli
  "usr/${libdir:-lib}/folivo/folivo-images.so"
  "usr/${libdir:-lib}/folivo/folivo-images.so.sum"
  usr/share/applications/com.velturn.folivo.desktop
  usr/share/metainfo/com.velturn.folivo.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/com.velturn.folivo.svg
  usr/share/man/man1/folivo.1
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
  grep -qxF "$file" <<<"$(printf '%s\n' "${expected[@]}")" || fail "installed but not expected: /$file"
done < <(find "$root" -type f -o -type l)

# Asking the window program what it is works from a terminal without any display, and its
# manual page reads as one from where it was installed.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
for option in --help -h --version; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 LANGUAGE= \
    "$root/usr/bin/folivo" "$option" 2>&1)
  status=$?
  [ $status -eq 0 ] || fail "folivo $option without a display exited with $status: $out"
  case $option in
    --version) want="folivo ${version:-}" ;;
    *) want="Usage: folivo [OPTION]... [FILE]..." ;;
  esac
  grep -qF -- "$want" <<<"$out" || fail "folivo $option did not print '$want': $out"
done
page=$(MANWIDTH=80 man -l -P cat "$root/usr/share/man/man1/folivo.1" 2>&1)
for want in "FOLIVO(1)" "SYNOPSIS" "OPTIONS" "--version" "FILES" "ENVIRONMENT" "folivo-cli(1)"; do
  grep -qF -- "$want" <<<"$page" || fail "man -l folivo.1 does not show '$want': $(head -5 <<<"$page")"
done

# The installed folivo-cli finds its image module where it was installed, checks it against
# the size and checksum recorded beside it, and a run on PDFs alone never loads it (nor the
# image libraries behind it). The same holds after an install that strips the programs and
# the module, as the Debian package's does (CPACK_STRIP_FILES), which changes the module's
# bytes after the build recorded them.
work=$root/work
mkdir -p "$work"
python3 - "$work/dot.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"\0" + b"\xff\0\0" * 2 + b"\0" + b"\0\0\xff" * 2)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
stripped=$(mktemp -d)
trap 'rm -rf "$root" "$stripped"' EXIT
if ! out=$(DESTDIR="$stripped" cmake --install "$build" --prefix /usr --strip 2>&1); then
  fail "cmake --install --strip: $out"
fi
module=usr/${libdir:-lib}/folivo/folivo-images.so
cmp -s "$root/$module" "$stripped/$module" && fail "stripping left the module as it was built"
for tree in "$root" "$stripped"; do
  cli="$tree/usr/bin/folivo-cli"
  # Here-strings, not pipes: grep -q stops reading at its match, and under pipefail the
  # writer's broken pipe would fail the check at random.
  if ! out=$(LD_DEBUG=files "$cli" -q -o "$work/image.pdf" "$work/dot.png" 2>&1); then
    fail "the folivo-cli installed in $tree did not convert a PNG: $(grep -v '^ *[0-9]*:' <<<"$out" | head -5)"
  elif ! grep -q "file=.*libvips" <<<"$out"; then
    fail "the folivo-cli installed in $tree converted a PNG without its image libraries"
  fi
  if out=$(LD_DEBUG=files "$cli" -q -o "$work/merged.pdf" "$work/image.pdf" "$work/image.pdf" 2>&1); then
    grep -q "file=.*libvips" <<<"$out" && fail "a run on PDFs alone loaded the image module"
  else
    fail "the folivo-cli installed in $tree did not merge two PDFs"
  fi
  # Moved away, the module is missed at the very place it was installed.
  mv "$tree/$module" "$tree/$module.away"
  out=$("$cli" -q -o "$work/none.pdf" "$work/dot.png" 2>&1)
  grep -qF "$(realpath "$tree")/$module" <<<"$out" ||
    fail "without its module, the folivo-cli installed in $tree did not name where it looked: $out"
  mv "$tree/$module.away" "$tree/$module"
done

[ $failed -eq 0 ] && echo "install layout under /usr is complete"
exit $failed
