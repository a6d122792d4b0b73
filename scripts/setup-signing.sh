#!/usr/bin/env bash
# The update key of this application, for its maker.
#   scripts/setup-signing.sh keygen [DIR]        makes an Ed25519 key pair in DIR (default ~/.pennyloft-signing)
#                                                and prints the public key and the CMake option that carries it
#   scripts/setup-signing.sh sign FEED [DIR]     writes FEED.sig, the detached signature of FEED (base64)
# The private key never leaves DIR; publish FEED and FEED.sig side by side.
set -euo pipefail
command -v openssl >/dev/null || { echo "openssl is needed: apt-get install openssl" >&2; exit 2; }

cmd=${1:-}
case $cmd in
  keygen)
    dir=${2:-$HOME/.pennyloft-signing}
    mkdir -p "$dir" && chmod 700 "$dir"
    key="$dir/update-key.pem"
    if [ -e "$key" ]; then
      echo "A key already exists at $key; remove it first to make a new one." >&2
      exit 1
    fi
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$key")
    # The raw 32-byte public key is the tail of its DER encoding.
    public=$(openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | base64 -w0)
    echo "Public key: $public"
    echo "Configure with: cmake -DPENNYLOFT_UPDATE_PUBLIC_KEY=$public -DPENNYLOFT_UPDATE_FEED_URL=https://…/feed.json"
    ;;
  sign)
    feed=${2:?the feed file to sign}
    dir=${3:-$HOME/.pennyloft-signing}
    openssl pkeyutl -sign -inkey "$dir/update-key.pem" -rawin -in "$feed" | base64 -w0 >"$feed.sig"
    echo "Wrote $feed.sig"
    ;;
  *)
    sed -n '2,6p' "$0"
    exit 2
    ;;
esac
