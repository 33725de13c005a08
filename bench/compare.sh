#!/usr/bin/env bash
# Times the engine of this tree against the engine of an earlier commit: both benchmark
# binaries are built in Release from the same benchmark source and run in turn, ROUNDS
# times, in one run; the table gives the median CPU time of each and their ratio.
# Usage: bash bench/compare.sh COMMIT [ROUNDS] [FILTER]
set -euo pipefail
cd "$(dirname "$0")/.."
base_commit=${1:?usage: bench/compare.sh COMMIT [ROUNDS] [FILTER]}
rounds=${2:-5}
filter=${3:-.}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git archive "$base_commit" | tar -x -C "$work"
cp bench/engine_bench.cpp "$work/bench/engine_bench.cpp"
# The benchmark names its includes with their folder ("engine/format.h"); an earlier tree
# may not export them so: a folder holding a link named engine makes them resolve there too.
mkdir -p "$work/include-folders"
ln -s "$work/engine" "$work/include-folders/engine"
cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DQUARVEN_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-I$work/include-folders" >/dev/null
# An earlier engine with another interface cannot build this benchmark: it then runs its own,
# which has the same benchmark names.
if ! cmake --build "$work/build" -j 6 --target engine_bench >/dev/null 2>&1; then
    echo "note: the benchmark does not build against $base_commit; using its own" >&2
    git show "$base_commit:bench/engine_bench.cpp" >"$work/bench/engine_bench.cpp"
    cmake --build "$work/build" -j 6 --target engine_bench >/dev/null
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUARVEN_TESTS=OFF >/dev/null
cmake --build build-bench -j 6 --target engine_bench >/dev/null

for ((i = 0; i < rounds; ++i)); do
    "$work/build/bench/engine_bench" --benchmark_filter="$filter" --benchmark_min_time=0.2 \
        --benchmark_format=json >"$work/base-$i.json" 2>/dev/null
    build-bench/bench/engine_bench --benchmark_filter="$filter" --benchmark_min_time=0.2 \
        --benchmark_format=json >"$work/new-$i.json" 2>/dev/null
done

python3 - "$work" "$rounds" "$base_commit" <<'EOF'
import json, statistics, sys
work, rounds, commit = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def times(prefix):
    out = {}
    for i in range(rounds):
        for b in json.load(open(f"{work}/{prefix}-{i}.json"))["benchmarks"]:
            out.setdefault(b["name"], []).append(b["cpu_time"])
    return {k: statistics.median(v) for k, v in out.items()}
base, new = times("base"), times("new")
print(f"{'benchmark':40} {commit[:7]:>10} {'this tree':>10} {'speed-up':>9}")
for name, t in base.items():
    if name in new:
        print(f"{name:40} {t:8.0f}ns {new[name]:8.0f}ns {t / new[name]:8.2f}x")
EOF
