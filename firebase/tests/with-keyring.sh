#!/bin/sh
# Runs a test inside a private D-Bus session with an unlocked keyring, so the
# credential store has a Secret Service to talk to.
#   with-keyring.sh <program> [args...]
if [ -z "$WITH_KEYRING_INNER" ]; then
    WITH_KEYRING_INNER=1 exec dbus-run-session -- "$0" "$@"
fi
HOME_DIR=$(mktemp -d)
export HOME="$HOME_DIR" XDG_DATA_HOME="$HOME_DIR/.local/share" XDG_RUNTIME_DIR="$HOME_DIR/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The first unlock creates the login keyring with this throwaway password.
eval "$(printf 'veltrakin-tests' | gnome-keyring-daemon --daemonize --unlock --components=secrets)"
eval "$(gnome-keyring-daemon --start --components=secrets)"
"$@"
status=$?
rm -rf "$HOME_DIR"
exit $status
