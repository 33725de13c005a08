#!/usr/bin/env bash
# Checks the Debian package that tools/package.sh built: unpacks it into a scratch root with
# dpkg -x and runs each program from there (--version against the package's version, a
# quarven-calc result in JSON, a quarven-replay run that writes a PNG, the program's own
# refusal to start without a display), checks the installed desktop files, imports the
# Python module of python3-quarven from its own unpacked tree, and runs lintian, which must
# report no errors; its other tags are listed.
# Usage: package_test.sh DIR   (DIR holds quarven_VERSION_ARCH.deb, python3-quarven's .deb
#                               and their .changes)
set -euo pipefail
dir=$1
debs=("$dir"/quarven_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no quarven_*.deb in $dir"; exit 1; }
deb=${debs[0]}
changes=("$dir"/quarven_*.changes)
# lintian looks at every package that the .changes names, the debug symbols too.
lint_target=${changes[0]}
[ -f "$lint_target" ] || lint_target=$deb
version=$(dpkg-deb -f "$deb" Version)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

dpkg -x "$deb" "$root"
bin="$root/usr/bin"
[ "$("$bin/quarven" --version)" = "quarven $version" ] || fail "quarven --version"
[ "$("$bin/quarven-replay" --version)" = "quarven $version" ] || fail "quarven-replay --version"
[ "$("$bin/quarven-calc" --version)" = "quarven-calc $version" ] || fail "quarven-calc --version"

# The default coaxial line: Zo = 60 ln(B/A) / sqrt(Er) with A 3 mm, B 6.903 mm, Er 1, and
# the line wavelength c/f = 299793 km/s / 1000 MHz = 299.793 mm.
json=$("$bin/quarven-calc" coax --json) || fail "quarven-calc coax --json failed"
if ! jq -e . >/dev/null <<<"$json"; then
    fail "quarven-calc coax --json is not JSON: $json"
else
    jq -e '((.inputs.zo_ohm.value - 60 * ((6.903 / 3) | log)) | fabs) < 0.01 and
           ((.data.line_lambda_mm.value - 299.793) | fabs) < 0.01' >/dev/null <<<"$json" ||
        fail "quarven-calc coax: Zo $(jq .inputs.zo_ohm.value <<<"$json"), lambda $(jq .data.line_lambda_mm.value <<<"$json")"
fi

# The replay writes the coaxial line screen as a 640 x 480 PNG in its current directory.
mkdir "$root/run"
status=0
(cd "$root/run" && "$bin/quarven-replay" --keys '<Enter>' --png coax.png --text coax.txt) || status=$?
[ "$status" -eq 0 ] || fail "quarven-replay ended with status $status"
[ "$(identify -format '%m %w %h' "$root/run/coax.png" 2>&1)" = "PNG 640 480" ] ||
    fail "quarven-replay wrote no 640 x 480 PNG"
grep -q "C o a x i a l   l i n e" "$root/run/coax.txt" || fail "the replay did not show the coaxial line"

# Without a display or a terminal the program says why, naming DISPLAY, and ends with status 4.
status=0
(cd "$root/run" && env -u DISPLAY -u WAYLAND_DISPLAY "$bin/quarven" </dev/null >/dev/null 2>"$root/err") ||
    status=$?
[ "$status" -eq 4 ] || fail "quarven without a display ended with status $status, expected 4"
grep -q "^quarven: .*DISPLAY" <(tr '\n' ' ' <"$root/err") ||
    fail "quarven without a display says: $(cat "$root/err")"

for page in quarven quarven-replay quarven-calc; do
    [ -f "$root/usr/share/man/man1/$page.1.gz" ] || fail "no manual page $page.1"
done
desktop-file-validate "$root/usr/share/applications/quarven.desktop" || fail "desktop entry"
bash "$(dirname "$0")/../install/config_folder_check.sh" "$bin/quarven" \
    "$root/usr/share/applications/quarven.desktop" ||
    fail "the packaged quarven keeps its files in the wrong folder"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.quarven.quarven.metainfo.xml" \
    >/dev/null || fail "metainfo"
[ -f "$root/usr/share/icons/hicolor/128x128/apps/quarven.png" ] || fail "no 128x128 icon"

# python3-quarven: the module, its stubs and the scikit-rf part, in Debian's folder for them.
python_debs=("$dir"/python3-quarven_*.deb)
if [ ! -f "${python_debs[0]}" ]; then
    fail "no python3-quarven_*.deb in $dir"
else
    [ "$(dpkg-deb -f "${python_debs[0]}" Version)" = "$version" ] || fail "python3-quarven's version"
    python_root="$root/python3-quarven"
    dpkg -x "${python_debs[0]}" "$python_root"
    site="$python_root/usr/lib/python3/dist-packages"
    for file in __init__.py __init__.pyi _core.pyi skrf.py skrf.pyi py.typed; do
        [ -f "$site/quarven/$file" ] || fail "python3-quarven has no quarven/$file"
    done
    # The default coaxial line again, now through the module: Zo = 60 ln(6.903 / 3).
    PYTHONPATH=$site PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import math, sys, quarven
assert quarven.__file__.startswith(sys.argv[1]), quarven.__file__
assert quarven.__version__ == sys.argv[2], quarven.__version__
r = quarven.calculate("coax")
assert abs(r.zo_ohm - 60 * math.log(6.903 / 3)) < 0.01, r.zo_ohm
' "$site" "$version" || fail "python3-quarven: import quarven and a calculation"
fi

lintian --fail-on error "$lint_target" >"$root/lintian" 2>&1 || fail "lintian reports errors"
if grep -v 'running with root privileges' "$root/lintian" | grep . >/dev/null; then
    echo "lintian:"
    grep -v 'running with root privileges' "$root/lintian"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; every check passed"
