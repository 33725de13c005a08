#!/usr/bin/env bash
# Prints the program's formulas against the field solution over a grid of each line type's
# ratio range, as a Markdown table: Zo and conductor loss (copper, the line's default test
# frequency), their differences in per cent and the solver's own error estimate.
# Builds quarven-accuracy in Release in a folder of its own first.
# Usage: accuracy.sh [BUILD_DIR]   (default build-accuracy in the repository)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-accuracy}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARVEN_TESTS=OFF \
    -DQUARVEN_BENCH=OFF >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" --target quarven-accuracy -j "$((jobs < 6 ? jobs : 6))" >/dev/null
"$build/tools/accuracy/quarven-accuracy"
