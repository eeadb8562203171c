#!/usr/bin/env bash
# Signs an update manifest and the files it lists for Korva's updater: writes FILE.sig (a raw
# Ed25519 signature) beside every FILE given. The private key stays with the publisher.
#   scripts/sign-update.sh PRIVATE_KEY.pem manifest.xml korva korva-agent ...
# Make a key pair once with:
#   openssl genpkey -algorithm ed25519 -out publisher.key
#   openssl pkey -in publisher.key -pubout -out update.pub   # ship update.pub beside the program
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 PRIVATE_KEY.pem FILE..." >&2
  exit 2
fi
key=$1
shift
for file in "$@"; do
  openssl pkeyutl -sign -rawin -inkey "$key" -in "$file" -out "$file.sig"
  echo "signed $file"
done
