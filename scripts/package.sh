#!/usr/bin/env bash
# Builds the Debian package: build/kemrulconfig_<version>_<arch>.deb. Install it on Debian 12 with
#   sudo apt-get install ./build/kemrulconfig_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${KEMRUL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target kemrulconfig kemrulctl kemrul-unitsim kemrulctl-man
(cd "$build" && cpack -G DEB)
ls -1 "$build"/kemrulconfig_*.deb
