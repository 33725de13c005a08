#!/bin/bash
# The accuracy table of the coplanar and coupled line models against the field solution:
# builds the table's test in Release and prints every row (formula against field, per cent,
# for Zo, and on a pair for Zdiff and Zcomm) and the worst of each type.
# Usage: bash tools/accuracy.sh [BUILD_DIR]   (default build-accuracy)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-accuracy}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARVEN_BENCH=OFF > /dev/null
cmake --build "$build" --target lines_field_tests -j6 > /dev/null
QUARVEN_ACCURACY_TABLE=1 "$build/tests/lines_field/lines_field_tests" --gtest_brief=1
