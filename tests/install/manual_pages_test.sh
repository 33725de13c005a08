#!/usr/bin/env bash
# The manual pages as man shows them at 80 columns: no warnings from groff, a SYNOPSIS whose
# every form starts with the program's name and whose words are not spread over the line
# (continuation lines are indented under the first word after the name), and one release
# date and version on every page.
# Usage: manual_pages_test.sh PAGE...
set -uo pipefail
failed=0
fail() { echo "FAIL: $*"; failed=1; }
dates=()
for page in "$@"; do
    name=$(basename "$page" .1)
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns about $name.1: $warnings"
    mapfile -t synopsis < <(MANWIDTH=80 man -l "$page" 2>/dev/null | sed -n '/^SYNOPSIS/,/^[A-Z]/p' |
        sed '1d;$d')
    forms=0
    for line in "${synopsis[@]}"; do
        [[ -z ${line// /} ]] && continue
        if [[ $line == "       $name "* || $line == "       $name" ]]; then
            forms=$((forms + 1))
        elif [[ $line != "        "* ]]; then
            fail "$name.1: a SYNOPSIS line that is neither a form nor its continuation: '$line'"
        fi
        words=${line#"${line%%[! ]*}"}
        [[ $words != *"  "* ]] || fail "$name.1: SYNOPSIS words spread over the line: '$line'"
    done
    ((forms > 0)) || fail "$name.1: no SYNOPSIS line starts with $name"
    dates+=("$(sed -n 's/^\.TH [^ ]* [0-9] \("[^"]*" "[^"]*"\).*/\1/p' "$page")")
done
for date in "${dates[@]}"; do
    [[ $date == "${dates[0]}" ]] || fail "the pages carry different dates or versions: ${dates[*]}"
done
exit $failed
