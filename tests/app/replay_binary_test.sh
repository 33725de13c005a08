#!/usr/bin/env bash
# quarven-replay itself: a file it cannot write or read is named on standard error with the
# system's reason (glibc's strerror texts), with status 3 for a snapshot and 2 for an argument;
# a PNG asked for on standard output is a malformed argument, status 2.
# Usage: replay_binary_test.sh QUARVEN_REPLAY
set -uo pipefail
replay=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
missing=$work/missing-folder

# check STATUS MESSAGE ARGUMENTS...: the run ends with STATUS and its standard error holds
# MESSAGE as a line of its own.
check() {
    local want_status=$1 message=$2 status=0
    shift 2
    "$replay" "$@" >/dev/null 2>"$work/err" || status=$?
    if [[ $status != "$want_status" ]] || ! grep -qxF -- "$message" "$work/err"; then
        echo "FAIL quarven-replay $*: status $status (expected $want_status), standard error:"
        cat "$work/err"
        echo "(expected the line: $message)"
        failed=1
    else
        echo "ok $*"
    fi
}

check 3 "quarven-replay: cannot write $missing/x.txt: No such file or directory" \
    --keys 1 --text "$missing/x.txt"
check 3 "quarven-replay: cannot write $missing/y.png: No such file or directory" \
    --keys 1 --png "$missing/y.png"
check 3 "quarven-replay: cannot write $missing/a.txt: No such file or directory" \
    --keys '1<Snap:a>' --dir "$missing"
check 3 "quarven-replay: cannot write /dev/full: No space left on device" --text /dev/full
check 2 "quarven-replay: cannot read $missing/keys: No such file or directory" \
    --keys-file "$missing/keys"
check 2 "quarven-replay: --png needs a file: a PNG cannot go to standard output" --png -
exit $failed
