#!/bin/sh
# Runs a command in a D-Bus session of its own that has a GNOME keyring, created and unlocked
# here in a throwaway home, so tests of the key store never touch the user's own.
# Exit 77 (a skipped test) when the keyring daemon is not installed.
command -v gnome-keyring-daemon >/dev/null 2>&1 || { echo "SKIP: gnome-keyring-daemon missing"; exit 77; }
command -v dbus-run-session >/dev/null 2>&1 || { echo "SKIP: dbus-run-session missing"; exit 77; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
  dbus-run-session -- sh -c '
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    printf folivo | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 2
    exec "$@"' sh "$@"
