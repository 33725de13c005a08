#!/usr/bin/env bash
# Builds the program as a web page with Debian's emscripten into build-web/page (index.html,
# quarven.js, quarven.wasm), and the replay harness for node (build-web/app/quarven-replay.js).
# With --serve [PORT] it then serves the page on 127.0.0.1 (port 8000 unless given).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
serve=""
port=8000
while [ $# -gt 0 ]; do
    case "$1" in
        --serve)
            serve=yes
            if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port=$2; shift; fi
            ;;
        -h|--help)
            echo "Usage: bash tools/web.sh [--serve [PORT]]"
            exit 0
            ;;
        *)
            echo "web.sh: unknown argument $1" >&2
            exit 2
            ;;
    esac
    shift
done

# Debian's emscripten finds its JavaScript modules (acorn and others) through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
build="$here/build-web"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6  # the machine may be shared
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARVEN_WERROR=ON \
    -DQUARVEN_TESTS=OFF -DQUARVEN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target quarven-web quarven-replay

page="$build/page"
mkdir -p "$page"
cp "$here/web/index.html" "$build/app/quarven.js" "$build/app/quarven.wasm" "$page/"
echo "web.sh: the page is in $page"

if [ -n "$serve" ]; then
    echo "web.sh: serving the page at http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page"
fi
