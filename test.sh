#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for the
# panel, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/zavislosti.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

# The library suites again under the sanitizers; the widgets and the end-to-end
# processes have had their run above.
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DSTANICE_SANITIZE=ON -DSTANICE_GUI=OFF -DSTANICE_BENCH=OFF -DSTANICE_E2E=OFF >/dev/null
cmake --build build-san -j"$jobs"
(cd build-san && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")
