#!/usr/bin/env bash
# Configures build/ once (Ninja, release with debug info) and builds everything in it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
fi
cmake --build build -- -j"$(nproc)"
