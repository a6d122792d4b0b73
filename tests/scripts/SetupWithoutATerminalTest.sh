#!/usr/bin/env bash
# What scripts/setup says to a user who is not root, started with no terminal (an editor's run button), when a
# package is missing, by what sudo answers. sudo is a stand-in that says what the real one says (CI has no
# sudo and runs as root); the script runs as nobody, in a session with no terminal.
#   SetupWithoutATerminalTest.sh <scripts/setup>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A copy where nobody may read it, and a PATH of only what it needs: dpkg-query says cmake is missing.
cp "$1" "$work/setup"
mkdir "$work/bin"
for tool in bash id realpath; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
case "$*" in *" cmake") echo "unknown ok not-installed" ;; *) echo "install ok installed" ;; esac
EOF
cat >"$work/refuses" <<'EOF'
#!/bin/sh
echo "Sorry, user $(id -un) may not run sudo on build-host." >&2
exit 1
EOF
cat >"$work/asks" <<'EOF'
#!/bin/sh
echo "sudo: a terminal is required to read the password; either use the -S option to read from standard input or configure an askpass helper" >&2
echo "sudo: a password is required" >&2
exit 1
EOF
chmod 755 "$work"/setup "$work"/bin/* "$work/refuses" "$work/asks"
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=("$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups)
setsid=$(command -v setsid)

failures=0
# check <case> <sudo stand-in or "none"> <texts said...>
check() {
  local name=$1 sudo=$2
  shift 2
  rm -f "$work/bin/sudo"
  [ "$sudo" = none ] || ln -s "$work/$sudo" "$work/bin/sudo"
  local said status=0
  said=$(env -i PATH="$work/bin" HOME="$work" "${as_user[@]}" "$setsid" -w "$work/setup" scripts/run 2>&1 \
    </dev/null) || status=$?
  [ "$status" -eq 1 ] || { echo "$name: exit $status, not 1: $said"; failures=$((failures + 1)); }
  for text in "$@"; do
    if [[ "$said" != *"$text"* ]]; then
      echo "$name: does not say \"$text\": $said"
      failures=$((failures + 1))
    fi
  done
}
as_root="install them as root with su -c '$work/setup' (or ask whoever administers this machine to), then start scripts/run again"
check "sudo refuses the user" refuses "1 packages are missing and sudo does not let you install them; from a terminal, $as_root"
check "sudo would ask for the password" asks "needs your password for sudo, which only asks for it on a terminal: run scripts/run from a terminal"
check "no sudo" none "1 packages are missing and sudo is not installed; $as_root"
[ "$failures" -eq 0 ]
