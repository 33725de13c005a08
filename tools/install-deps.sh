#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing and packaging need; with --run
# only those that building and running the program need. Skips what is already installed;
# runs apt-get itself as root, through sudo otherwise. Never asks: apt-get runs
# noninteractive with -y and waits up to 300 s for the package lock.
# Usage: install-deps.sh [--run]
set -euo pipefail

# Building and running the program: the compiler, SDL2, libpng and the console font.
run_packages=(
    build-essential cmake pkg-config
    libsdl2-dev
    libeigen3-dev
    libpng-dev zlib1g-dev
    console-data
    gzip
)

# One package or a few related ones per line.
packages=(
    build-essential cmake pkg-config
    libgtest-dev libgmock-dev
    libbenchmark-dev
    libsdl2-dev
    libeigen3-dev
    libpng-dev zlib1g-dev
    console-data
    gzip
    xvfb xdotool x11-utils
    imagemagick
    tmux
    jq
    man-db
    desktop-file-utils
    appstream
    debhelper dpkg-dev fakeroot
    lintian
    librsvg2-bin
    libexpat1-dev
    emscripten chromium nodejs
    clang-14 libclang-rt-14-dev
    clang-format
    python3-dev pybind11-dev python3-pybind11 dh-python
    python3-numpy python3-pytest python3-scikit-rf
)

case ${1:-} in
    --run) packages=("${run_packages[@]}") ;;
    "") ;;
    *)
        echo "usage: install-deps.sh [--run]" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    # A removed package whose configuration files remain reads "deinstall ok config-files".
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    if [ "$status" != "install ok installed" ]; then
        missing+=("$p")
    fi
done
# npm comes with Debian's nodejs on some machines and as the package npm on others, which then
# conflicts with that nodejs: ask for the package only where no npm command exists.
[ "${1:-}" = --run ] || command -v npm >/dev/null 2>&1 || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-deps.sh: missing ${missing[*]}; install them as root (sudo is not available)" >&2
        exit 1
    fi
    as_root=(sudo)
fi

echo "install-deps.sh: installing ${missing[*]}"
# env carries the setting through sudo, which resets the environment.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=300 update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq -o DPkg::Lock::Timeout=300 "${missing[@]}"
