#!/usr/bin/env bash
# Prints the program's formulas against the field solution, in two tables:
# - the nine screen types over a grid of each one's ratio range, as Markdown: Zo and
#   conductor loss (copper, the line's default test frequency), their differences in per
#   cent and the solver's own error estimate (tools/accuracy);
# - the coplanar and coupled line models, every row of their accuracy test (formula against
#   field, per cent, for Zo, and on a pair for Zdiff and Zcomm) and the worst of each type,
#   then the coplanar slot walls' capacitance at thin metal (t/S 0.002 to 0.02) in air.
# Builds both in Release in a folder of its own first.
# Usage: accuracy.sh [BUILD_DIR]   (default build-accuracy in the repository)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-accuracy}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARVEN_TESTS=ON \
    -DQUARVEN_BENCH=OFF >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" --target quarven-accuracy lines_field_tests \
    -j "$((jobs < 6 ? jobs : 6))" >/dev/null
"$build/tools/accuracy/quarven-accuracy"
echo
QUARVEN_ACCURACY_TABLE=1 "$build/tests/lines_field/lines_field_tests" --gtest_brief=1
