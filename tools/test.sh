#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration with warnings as errors (so the
# warnings that only appear when optimising are caught) and runs every test and a short run
# of the benchmarks, builds and checks the Debian package, then builds and runs the tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

# Every C++ file as .clang-format lays it out.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# Runs ctest on a build folder. The packages every test needs were installed above, so a test
# that skipped itself for a missing tool shows a package missing from tools/install-deps.sh.
run_tests() {
    ctest --test-dir "$1" --output-on-failure -j "$jobs" | tee "$1/ctest.log"
    if grep -q "^The following tests did not run:" "$1/ctest.log"; then
        echo "test.sh: tests were skipped in $1 (listed above); tools/install-deps.sh misses a package" >&2
        return 1
    fi
}

# The Python module is built for Debian's python3, whose pybind11, numpy and pytest
# install-deps.sh installs (a python3 earlier on PATH, such as pyenv's, has none of them).
python=(-DQUARVEN_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUARVEN_WERROR=ON "${python[@]}"
cmake --build build -j "$jobs"
run_tests build
# Every benchmark, a few iterations each: this checks that they run, it is not a measurement.
for bench in build/bench/*_bench; do
    "$bench" --benchmark_min_time=0.01 >/dev/null
done
PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py --quick >/dev/null

# The Debian package, built without its own test run (the tests above ran on the same
# sources), then unpacked and run.
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" bash tools/package.sh build/package
bash tests/package/package_test.sh build/package

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUARVEN_WERROR=ON \
    -DQUARVEN_SANITIZE=ON -DQUARVEN_BENCH=OFF "${python[@]}"
cmake --build build-sanitize -j "$jobs"
run_tests build-sanitize

# The web page in chromium, and the WebAssembly build's numbers against the native build's.
bash tests/web/run.sh

# The fuzz targets, built with clang and libFuzzer: a fixed number of runs each, seed 1.
bash tools/fuzz.sh --ci
