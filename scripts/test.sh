#!/usr/bin/env bash
# Builds everything and runs the whole test suite, builds and checks the Debian package, then the
# core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target
# for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# The whole suite, the fault-injection cases (ctest -L faults) among them.
(cd build && ctest --output-on-failure -j "$jobs")

# The package as a packager sees it: lintian without errors, valid AppStream, one version.
scripts/package.sh
scripts/check-package.sh

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKEMRUL_SANITIZE=ON -DKEMRUL_BUILD_UI=OFF -DKEMRUL_BUILD_BENCH=OFF
cmake --build build-sanitize -j "$jobs" --target kemrul_tests kemrul_usb_emulated_tests kemrul-unitsim kemrulctl
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

# Each fuzz target for a bounded time on its seed corpus, under the same sanitizers.
scripts/fuzz.sh "${KEMRUL_FUZZ_SECONDS:-20}"
