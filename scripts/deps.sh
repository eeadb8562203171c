#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking and running Korva need.
# Does nothing when they are all present; never prompts.
# "deps.sh fuzz" adds what the sanitizer and fuzz builds need (clang, libFuzzer, the symbolizer).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libqt6svg6
  libgl-dev
  libssl-dev libcurl4-openssl-dev libcrypt-dev libsystemd-dev
  libbenchmark-dev
  libncurses-dev
  python3 procps openssl tzdata
  dbus-daemon # a bus of their own for the desktop-notification tests
  systemd-journal-remote
  scdoc lintian dpkg-dev
  poppler-utils # pdftotext and pdftoppm read the report documents back in the tests
  prometheus prometheus-node-exporter
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev llvm-14)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "deps.sh: missing packages: ${missing[*]}" >&2
  echo "deps.sh: run as root (or install them) to continue" >&2
  exit 1
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
