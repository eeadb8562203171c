#!/usr/bin/env bash
# Builds the Debian packages korva-agent_<version>_<arch>.deb and korva_<version>_<arch>.deb in
# dist/, from a release build of their own (build-deb/, installed under /usr).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKORVA_BUILD_TESTS=OFF -DKORVA_BUILD_BENCH=OFF
cmake --build build-deb
mkdir -p dist
(cd dist && cpack -G DEB --config ../build-deb/CPackConfig.cmake -D CPACK_INSTALL_PREFIX=/usr)
rm -rf dist/_CPack_Packages
ls -1 dist/*.deb
