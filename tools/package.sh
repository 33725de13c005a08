#!/usr/bin/env bash
# Builds the Debian package with dpkg-buildpackage -us -uc -b from a scratch copy of the
# tracked files (so no build folder or local file gets in), and puts the .debs (quarven and
# python3-quarven), their debug symbols packages, .buildinfo and .changes into OUT_DIR
# (default build-package). Files not yet committed are taken as they are, untracked ones too
# unless git ignores them.
# DEB_BUILD_OPTIONS passes through: nocheck leaves the tests out of the package build.
# Usage: tools/package.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-build-package}" && cd "${1:-build-package}" && pwd)
bash tools/install-deps.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/quarven"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf - | tar -xf - -C "$work/quarven"
else
    tar --exclude='./build*' -cf - . | tar -xf - -C "$work/quarven"
fi

jobs=$(nproc 2>/dev/null || echo 2)
case " ${DEB_BUILD_OPTIONS:-} " in
    *" parallel="*) ;;
    *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$jobs" ;;
esac
(cd "$work/quarven" && dpkg-buildpackage -us -uc -b)

rm -f "$out"/quarven_* "$out"/quarven-dbgsym_* "$out"/python3-quarven_* "$out"/python3-quarven-dbgsym_*
mv "$work"/quarven_* "$work"/quarven-dbgsym_* "$work"/python3-quarven_* "$work"/python3-quarven-dbgsym_* \
    "$out"/
ls "$out"/quarven_*.deb "$out"/python3-quarven_*.deb
