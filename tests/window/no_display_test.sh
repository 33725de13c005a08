#!/usr/bin/env bash
# Started where nothing can show it (no display announced, standard input and output no
# terminal; or a display that does not answer), the program prints one paragraph on standard
# error that says what it tried and what to do, nothing on standard output, and ends with
# status 4 at once.
#
# Usage: no_display_test.sh QUARVEN
set -u -o pipefail
program=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/quarven-no-display.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0

# check NAME EXPECTED-WORDS... -- ENV...: runs the program with the environment changes.
check() {
    local name=$1
    shift
    local words=()
    while [ "$1" != "--" ]; do
        words+=("$1")
        shift
    done
    shift
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QUARVEN_DISPLAY -u SDL_VIDEODRIVER "$@" "$program" \
        </dev/null >out.txt 2>err.txt
    local status=$?
    local problems=()
    [ "$status" = 4 ] || problems+=("exit status $status, not 4")
    [ ! -s out.txt ] || problems+=("standard output not empty")
    for word in "${words[@]}"; do
        grep -qF -- "$word" <(tr '\n' ' ' <err.txt) || problems+=("no \"$word\" on standard error")
    done
    # One paragraph: no empty line, no screen dump, no graphics error number.
    grep -q '^$' err.txt && problems+=("an empty line on standard error")
    grep -q "Press a key\|Programme can't run\|Graphics error\|-2" err.txt &&
        problems+=("the fatal screen or an error number on standard error")
    [ "$(wc -l <err.txt)" -le 8 ] || problems+=("more than 8 lines on standard error")
    if [ ${#problems[@]} -ne 0 ]; then
        echo "FAIL $name: ${problems[*]}"
        echo "--- stderr:"
        cat err.txt
        failed=1
    else
        echo "ok $name"
    fi
}

check "no display, no terminal" \
    "neither DISPLAY nor WAYLAND_DISPLAY" "not both a terminal" "Run it in a terminal" \
    "set DISPLAY" -- QUARVEN_TEST_NOTHING=1
# A display that nobody serves: the window is tried and fails, the terminal too.
for n in $(seq 190 250); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
check "a display that does not answer" \
    "a window on DISPLAY :$n" "no display server answered" "not both a terminal" \
    "set DISPLAY" -- DISPLAY=":$n"
check "the terminal asked for" \
    "not both a terminal" "QUARVEN_DISPLAY" -- QUARVEN_DISPLAY=terminal

exit "$failed"
