#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Folivo need.
# Idempotent: installs only what is missing, so a second run changes nothing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang-format
  # PDF model and writer
  libqpdf-dev qpdf
  # image decoding and processing
  libvips-dev libturbojpeg0-dev libjpeg-dev libicns-dev libraw-dev libwebp-dev
  # lossless page images
  zlib1g-dev
  # GUI, D-Bus, translations
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-svg-dev qt6-qpa-plugins libgl-dev
  # credential store, list thumbnails of PDFs, preset file
  qtkeychain-qt6-dev libpoppler-qt6-dev libplist++-dev libplist-dev
  # tests: unit tests, independent PDF checks, a display, a session bus, a keyring, libvips' tool
  libgtest-dev libgmock-dev poppler-utils python3-pikepdf python3-pil xvfb xauth dbus dbus-x11
  gnome-keyring libvips-tools
  libsecret-tools util-linux
  # end-to-end window tests: the accessibility bus and its Python client, screenshots, keys,
  # and a small GTK window that drags files onto the list as a file manager does
  at-spi2-core python3-pyatspi imagemagick xdotool python3-gi gir1.2-gtk-3.0
  # desktop integration: the MIME database, the validators of the desktop entry and the
  # metainfo, zsh to read the completion script
  shared-mime-info desktop-file-utils appstream zsh
  # the Debian package: dpkg-shlibdeps and the file type probe CPack runs
  dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root or install sudo; missing: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
echo "setup: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
