#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration with warnings as errors (so the
# warnings that only appear when optimising are caught) and runs every test and a short run
# of the benchmarks, builds and checks the Debian package, then builds and runs the tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUARVEN_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# A few iterations each: this checks that the benchmarks run, it is not a measurement.
build/bench/engine_bench --benchmark_min_time=0.01 >/dev/null

# The Debian package, built without its own test run (the tests above ran on the same
# sources), then unpacked and run.
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" bash tools/package.sh build/package
bash tests/package/package_test.sh build/package

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUARVEN_WERROR=ON \
    -DQUARVEN_SANITIZE=ON -DQUARVEN_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
