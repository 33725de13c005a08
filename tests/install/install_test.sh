#!/usr/bin/env bash
# Installs the build tree into a scratch prefix with cmake --install and checks what a user
# or a packager gets: the three programs with their version, a manual page each that man
# reads without warnings, a desktop entry and AppStream metainfo that their validators pass
# (the entry starting the program in its configuration folder),
# and the icon in every size, square, with the inner conductor of the cross-section at its
# centre and a transparent corner; with PYTHON_DIR, the Python package quarven in that folder
# of the prefix, importable by PYTHON with its stubs beside it.
# Usage: install_test.sh BUILD_DIR VERSION [PYTHON_DIR PYTHON]
set -euo pipefail
build=$1
version=$2
python_dir=${3:-}
python=${4:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in quarven quarven-replay quarven-calc; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
    page="$prefix/share/man/man1/$program.1"
    if [ ! -f "$page" ]; then
        fail "no manual page $program.1"
        continue
    fi
    # groff's warnings (bad requests, unknown escapes, lines too long to fill) go to stderr.
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $program.1: $warnings"
    lexgrog "$page" | grep ": \"$program - " >/dev/null || fail "$program.1 has no NAME line for $program"
    grep -q "^\.TH .* \"quarven $version\"" "$page" || fail "$program.1 is not of version $version"
done
[ "$("$prefix/bin/quarven" --version)" = "quarven $version" ] || fail "quarven --version"
[ "$("$prefix/bin/quarven-replay" --version)" = "quarven $version" ] || fail "quarven-replay --version"
[ "$("$prefix/bin/quarven-calc" --version)" = "quarven-calc $version" ] || fail "quarven-calc --version"

desktop="$prefix/share/applications/quarven.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses quarven.desktop"
grep -qx 'Exec=quarven --config-folder' "$desktop" ||
    fail "the desktop entry does not start quarven in its configuration folder"
# Started as the desktop entry says, the files go to the configuration folder; from a shell,
# to the current directory.
bash "$(dirname "$0")/config_folder_check.sh" "$prefix/bin/quarven" "$desktop" ||
    fail "quarven keeps its files in the wrong folder"
grep -qx 'Terminal=false' "$desktop" || fail "the desktop entry asks for a terminal"
grep -qx 'Categories=Science;Electronics;Engineering;HamRadio;' "$desktop" ||
    fail "the desktop entry's categories are $(grep Categories "$desktop")"

metainfo="$prefix/share/metainfo/org.quarven.quarven.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >/dev/null ||
    fail "appstreamcli refuses the metainfo: $(appstreamcli validate --no-net "$metainfo")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo lacks release $version"
grep -q '<launchable type="desktop-id">quarven.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not name the desktop entry"

# The inner conductor is drawn in the orange of palette register 4, 6-bit value 38
# (rrggbb = 100110): red 3 x 85, green 2 x 85, blue 0.
for size in 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quarven.png"
    if [ ! -f "$icon" ]; then
        fail "no ${size}x${size} icon"
        continue
    fi
    half=$((size / 2))
    shape=$(identify -format '%m %w %h %A' "$icon")
    [ "$shape" = "PNG $size $size Blend" ] || [ "$shape" = "PNG $size $size True" ] ||
        fail "the ${size}x${size} icon is $shape"
    at="p{$half,$half}"
    centre=$(convert "$icon" \
        -format "%[fx:int(255*$at.r)] %[fx:int(255*$at.g)] %[fx:int(255*$at.b)] %[fx:$at.a]" info:)
    [ "$centre" = "255 170 0 1" ] || fail "the centre of the ${size}x${size} icon is $centre"
    corner=$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)
    [ "$corner" = "0" ] || fail "the corner of the ${size}x${size} icon has alpha $corner"
done

if [ -n "$python_dir" ]; then
    site="$prefix/$python_dir"
    for file in __init__.py __init__.pyi _core.pyi skrf.py skrf.pyi py.typed; do
        [ -f "$site/quarven/$file" ] || fail "the Python package has no quarven/$file"
    done
    ls "$site"/quarven/_core.*.so >/dev/null 2>&1 || fail "the Python package has no _core module"
    # The default coaxial line: Zo = 60 ln(B/A) with A 3 mm, B 6.903 mm, from the installed copy.
    # A sanitized build's module needs the sanitizers' runtimes loaded first (CTest says which).
    LD_PRELOAD=${QUARVEN_PYTHON_PRELOAD:-} ASAN_OPTIONS=detect_leaks=0 \
        PYTHONPATH=$site PYTHONDONTWRITEBYTECODE=1 "$python" -c '
import math, sys, quarven
assert quarven.__file__.startswith(sys.argv[1]), quarven.__file__
assert quarven.__version__ == sys.argv[2], quarven.__version__
assert abs(quarven.calculate("coax").zo_ohm - 60 * math.log(6.903 / 3)) < 0.01
' "$site" "$version" || fail "the installed Python package does not import and calculate"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install: everything in place"
