#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs one target or all of them.
#   tools/fuzz.sh [TARGET|all] [SECONDS]   run for SECONDS (default 60) each, from the
#                                          committed seeds plus what earlier runs found
#   tools/fuzz.sh --ci [RUNS]              every target for RUNS inputs with seed 1, from the
#                                          committed seeds only: repeatable, a few seconds
#                                          each (default RUNS per target below)
# Targets: config keyscript calc session terminal (what tests/fuzz holds). Inputs that
# crash land in build-fuzz/crashes/TARGET/; commit each one under tests/fuzz/corpus/TARGET/
# so that the corpus replay of the ordinary build (CTest fuzz_corpus.TARGET) keeps it fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

ci=false
if [ "${1:-}" = "--ci" ]; then
    ci=true
    runs=${2:-}
    target=all
else
    target=${1:-all}
    seconds=${2:-60}
fi

clang=${QUARVEN_FUZZ_CXX:-clang++-14}
if ! command -v "$clang" > /dev/null; then
    echo "fuzz.sh: $clang not found (tools/install-deps.sh installs clang-14)" >&2
    exit 1
fi
jobs=${QUARVEN_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6

build=build-fuzz
mkdir -p "$build"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DQUARVEN_FUZZ=ON -DQUARVEN_WERROR=OFF -DQUARVEN_BENCH=OFF > "$build/configure.log"

all_targets=()
for source in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    all_targets+=("$name")
done
if [ "$target" = all ]; then
    targets=("${all_targets[@]}")
else
    [ -f "tests/fuzz/${target}_fuzz.cpp" ] || { echo "fuzz.sh: no target $target" >&2; exit 1; }
    targets=("$target")
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# Without address randomisation where the system allows it, so that a --ci run repeats.
fixed=()
if $ci && setarch "$(uname -m)" -R true 2> /dev/null; then fixed=(setarch "$(uname -m)" -R); fi

failed=()
for name in "${targets[@]}"; do
    seeds="tests/fuzz/corpus/$name"
    crashes="$build/crashes/$name"
    mkdir -p "$crashes"
    if $ci; then
        # A fresh copy of the seeds, so that every run starts from the same corpus.
        corpus=$(mktemp -d)
        cp "$seeds"/* "$corpus"/
        # About five seconds each on one core of this machine.
        case $name in
            session) n=600 ;;
            calc) n=20000 ;;
            keyscript) n=100000 ;;
            terminal) n=50000 ;;
            *) n=10000 ;;
        esac
        # No reloading on a timer, and fixed addresses (compared pointers feed the mutations).
        options=(-runs="${runs:-$n}" -seed=1 -reload=0)
        dirs=("$corpus")
    else
        corpus="$build/corpus/$name"
        mkdir -p "$corpus"
        options=(-max_total_time="$seconds" -print_final_stats=1)
        # New inputs go to the first folder; the committed seeds are only read.
        dirs=("$corpus" "$seeds")
    fi
    echo "== fuzz_$name: crashes go to $crashes/"
    run=("${fixed[@]}" "$build/tests/fuzz/fuzz_$name" "${options[@]}" -timeout=25
         -rss_limit_mb=2048 -artifact_prefix="$crashes/" "${dirs[@]}")
    if $ci; then
        # Only the summary, unless the target fails.
        log="$build/logs/$name.log"
        mkdir -p "$build/logs"
        if "${run[@]}" > "$log" 2>&1; then
            grep -a -E '^#[0-9]+[[:space:]]+DONE' "$log" || true
        else
            tail -n 40 "$log"
            failed+=("$name")
        fi
    elif ! "${run[@]}"; then
        failed+=("$name")
    fi
    $ci && rm -rf "$corpus"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: faults found by ${failed[*]}; the inputs are in $build/crashes/" >&2
    exit 1
fi
