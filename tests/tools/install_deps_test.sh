#!/usr/bin/env bash
# Runs tools/install-deps.sh against stand-in id, dpkg-query, apt-get, sudo and npm on PATH,
# and checks the exact commands it runs and its exit status: on a machine with none of the
# packages as root and as a user with sudo, with some missing as a user with sudo, as
# a user without sudo, with every package present (with and without an npm command), and
# with a failing apt-get.
# Usage: install_deps_test.sh PATH/TO/install-deps.sh
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Stand-ins. Each logs the command it was given, one line per call, to $work/log.
# dpkg-query answers from $work/state/PKG when that file exists (the status text of the
# package), else reports the package as installed; a state "none" is a package dpkg does
# not know, which dpkg-query reports on standard error with status 1.
mkdir -p "$work/bin" "$work/state"
cat >"$work/bin/id" <<'STUB'
#!/bin/bash
[ "$1" = "-u" ] || exit 64
cat "$STUB_DIR/uid"
STUB
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/bash
echo "dpkg-query $*" >>"$STUB_DIR/queries"
pkg=${!#}
if [ -f "$STUB_DIR/state/$pkg" ]; then
    state=$(cat "$STUB_DIR/state/$pkg")
    if [ "$state" = none ]; then
        echo "dpkg-query: no packages found matching $pkg" >&2
        exit 1
    fi
    printf '%s' "$state"
else
    printf 'install ok installed'
fi
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get[DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}] $*" >>"$STUB_DIR/log"
if [ -f "$STUB_DIR/apt-fails" ] && [ "$(cat "$STUB_DIR/apt-fails")" = "$1" ]; then exit 100; fi
exit 0
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/bin/bash
echo "sudo $*" >>"$STUB_DIR/log"
# Like sudo's default env_reset: the caller's DEBIAN_FRONTEND does not reach the command.
exec env -u DEBIAN_FRONTEND "$@"
STUB
# npm comes with nodejs on some machines; the script asks for the package npm only where no
# npm command exists.
printf '#!/bin/bash\nexit 0\n' >"$work/bin/npm"
chmod +x "$work/bin/"*

export STUB_DIR=$work
run() {  # run UID [no-sudo] [no-npm]: runs the script, leaves status, out, err, log
    # PATH holds only the stand-ins and what the script and they need, so that no real sudo,
    # apt-get or npm of this machine is found.
    local dir="$work/path" tool option
    rm -rf "$dir"
    mkdir "$dir"
    for tool in id dpkg-query apt-get sudo npm; do ln -s "$work/bin/$tool" "$dir/$tool"; done
    for tool in bash env cat; do ln -s "$(command -v $tool)" "$dir/$tool"; done
    for option in "${@:2}"; do
        case $option in
            no-sudo) rm "$dir/sudo" ;;
            no-npm) rm "$dir/npm" ;;
        esac
    done
    echo "$1" >"$work/uid"
    : >"$work/log"
    : >"$work/queries"
    set +e
    PATH=$dir DEBIAN_FRONTEND= bash "$script" ${script_args:-} >"$work/out" 2>"$work/err"
    status=$?
    set -e
}
fail() {
    echo "FAIL ($case_name): $*"
    echo "--- commands:"; cat "$work/log"
    echo "--- output:"; cat "$work/out" "$work/err"
    failures=$((failures + 1))
}
expect_log() {  # expected command lines as arguments
    local expected
    expected=$(printf '%s\n' "$@")
    [ "$(cat "$work/log")" = "$expected" ] || fail "commands differ; expected:"$'\n'"$expected"
}
expect_status() {
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# Everything present: nothing runs. The packages asked about, in the script's order, are
# the list that the other cases expect to see installed.
case_name="every package present"
run 1000
expect_status 0
expect_log
[ -s "$work/out" ] && fail "printed something with nothing to install"
mapfile -t all < <(sed 's/.* //' "$work/queries")
[ ${#all[@]} -ge 5 ] || fail "asked dpkg-query about only ${#all[@]} packages"
for p in "${all[@]}"; do
    grep -qx "dpkg-query -W -f=\${Status} $p" "$work/queries" ||
        fail "unexpected query for $p: $(grep " $p\$" "$work/queries")"
done
every="${all[*]}"

case_name="fresh machine as root"
for p in "${all[@]}"; do echo none >"$work/state/$p"; done
run 0
expect_status 0
expect_log \
    "apt-get[DEBIAN_FRONTEND=noninteractive] -o DPkg::Lock::Timeout=300 update -qq" \
    "apt-get[DEBIAN_FRONTEND=noninteractive] install -y -qq -o DPkg::Lock::Timeout=300 $every"
[ "$(cat "$work/out")" = "install-deps.sh: installing $every" ] ||
    fail "the line saying what it installs is: $(cat "$work/out")"

# The update and the install of `packages` through sudo, and the line that says what it installs.
expect_sudo_install() {  # packages
    expect_log \
        "sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 update -qq" \
        "apt-get[DEBIAN_FRONTEND=noninteractive] -o DPkg::Lock::Timeout=300 update -qq" \
        "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 $1" \
        "apt-get[DEBIAN_FRONTEND=noninteractive] install -y -qq -o DPkg::Lock::Timeout=300 $1"
    [ "$(cat "$work/out")" = "install-deps.sh: installing $1" ] ||
        fail "the line saying what it installs is: $(cat "$work/out")"
}

case_name="fresh machine, user with sudo"
run 1000
expect_status 0
expect_sudo_install "$every"

case_name="some packages missing, user with sudo"
rm -f "$work/state/"*
echo none >"$work/state/${all[1]}"
echo "deinstall ok config-files" >"$work/state/${all[3]}"
echo "install ok unpacked" >"$work/state/${all[4]}"
run 1000
expect_status 0
some="${all[1]} ${all[3]} ${all[4]}"
expect_sudo_install "$some"

case_name="every package present but no npm command"
rm -f "$work/state/"*
run 0 no-npm
expect_status 0
expect_log \
    "apt-get[DEBIAN_FRONTEND=noninteractive] -o DPkg::Lock::Timeout=300 update -qq" \
    "apt-get[DEBIAN_FRONTEND=noninteractive] install -y -qq -o DPkg::Lock::Timeout=300 npm"

case_name="missing packages, user without sudo"
echo none >"$work/state/${all[1]}"
run 1000 no-sudo
expect_status 1
expect_log
grep -q "install them as root" "$work/err" || fail "no message saying what to do"

case_name="apt-get install fails"
echo install >"$work/apt-fails"
run 0
expect_status 100
rm -f "$work/apt-fails"

case_name="apt-get update fails"
echo -o >"$work/apt-fails"
run 0
expect_status 100
expect_log "apt-get[DEBIAN_FRONTEND=noninteractive] -o DPkg::Lock::Timeout=300 update -qq"

# --run asks for a part of the list only (what building and running the program need), and
# for no npm, which only the web tests use.
case_name="--run on a fresh machine as root"
rm -f "$work/state/"* "$work/apt-fails"
for p in "${all[@]}"; do echo none >"$work/state/$p"; done
script_args=--run run 0 no-npm
expect_status 0
mapfile -t run_set < <(sed 's/.* //' "$work/queries")
[ ${#run_set[@]} -ge 5 ] && [ ${#run_set[@]} -lt ${#all[@]} ] ||
    fail "--run asked about ${#run_set[@]} of ${#all[@]} packages"
for p in "${run_set[@]}"; do
    [[ " ${all[*]} " == *" $p "* ]] || fail "--run asked about $p, not in the full list"
done
for p in libsdl2-dev console-data cmake; do
    [[ " ${run_set[*]} " == *" $p "* ]] || fail "--run does not install $p"
done
expect_log \
    "apt-get[DEBIAN_FRONTEND=noninteractive] -o DPkg::Lock::Timeout=300 update -qq" \
    "apt-get[DEBIAN_FRONTEND=noninteractive] install -y -qq -o DPkg::Lock::Timeout=300 ${run_set[*]}"

# tools/run.sh's path for a user with sudo: the same part of the list, through sudo.
case_name="--run on a fresh machine, user with sudo"
script_args=--run run 1000 no-npm
expect_status 0
expect_sudo_install "${run_set[*]}"

case_name="an unknown option"
script_args=--bogus run 0
expect_status 2
expect_log

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "install-deps.sh: all cases passed"
