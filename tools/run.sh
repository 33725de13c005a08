#!/usr/bin/env bash
# Installs what building and running need, builds the program (without the tests, in a folder
# of its own) and starts it in the current directory, passing on its arguments.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/install-deps.sh" --run
cmake -S "$here" -B "$here/build-run" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARVEN_TESTS=OFF -DQUARVEN_BENCH=OFF >/dev/null
cmake --build "$here/build-run" -j "$(nproc 2>/dev/null || echo 2)" --target quarven >/dev/null
exec "$here/build-run/app/quarven" "$@"
