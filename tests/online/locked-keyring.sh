#!/usr/bin/env bash
# Runs a test program against a GNOME Keyring of its own whose login keyring (password "locked") is locked
# and already holds a key stored as the application stores it (service com.fennic.pennyloft.test.ai-keyring-locked).
# With no display for an unlock prompt every change to the keyring fails, as it does when the user
# dismisses the prompt; with --prompt the prompt comes up on the run's display, for the test to answer.
set -euo pipefail
prompt=false
if [[ ${1:-} == --prompt ]]; then
  prompt=true
  shift
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
$prompt || unset DISPLAY
unset WAYLAND_DISPLAY GNOME_KEYRING_CONTROL
# A login keyring with a password first, then the daemon again without the password.
dbus-run-session -- bash -c '
  eval "$(printf locked | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null
  printf seed | secret-tool store --label=seed service pennyloft-test-seed account seed
  printf sk-locked-5d2e | secret-tool store --label=key xdg:schema com.fennic.pennyloft.Secret \
    service com.fennic.pennyloft.test.ai-keyring-locked account aiAPIKey' 2>/dev/null
exec dbus-run-session -- bash -c '
  eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" >/dev/null
  if ! secret-tool search service pennyloft-test-seed account seed 2>&1 | grep -q "locked object"; then
    echo "the keyring is not there and locked" >&2
    exit 1
  fi
  exec "$@"' bash "$@"
