#!/usr/bin/env bash
# The web tests: builds the page and the replay harness for node (tools/web.sh), installs
# playwright-core from the lock file, then runs the page tests in Debian's chromium and the
# comparison of the WebAssembly numbers with the native ones. Needs the native build in build/
# (its replay harness), or QUARVEN_NATIVE_REPLAY naming one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

start=$(date +%s)
bash "$root/tools/web.sh"
echo "web tests: the WebAssembly build took $(( $(date +%s) - start )) s"

cd "$here"
pinned=$(node -p "require('./package.json').dependencies['playwright-core']")
installed=$(node -p "try { require('./node_modules/playwright-core/package.json').version } catch (e) { '' }")
if [ "$installed" != "$pinned" ]; then
    npm ci --no-audit --no-fund
fi

node --test page_test.mjs
node --test numbers_test.mjs
echo "web tests: $(( $(date +%s) - start )) s in all"
