#!/usr/bin/env bash
# Where an installed quarven keeps QUARVEN.CFG: started with the arguments of its desktop entry's
# Exec line, in $XDG_CONFIG_HOME/quarven, made if missing, or in ~/.config/quarven where
# XDG_CONFIG_HOME is unset; started from a shell without them, in the current directory. Each
# start runs in a detached tmux terminal from a folder of its own; F5 writes the file, Alt+X
# ends the program.
# Usage: config_folder_check.sh QUARVEN DESKTOP_FILE
# Exit status: 0 every start kept the file where it belongs, 1 otherwise, 77 tmux missing.
set -uo pipefail
program=$1
desktop=$2
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }

work=$(mktemp -d)
socket=quarven-folder-$$
tmux_() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT
printf 'set -s exit-empty off\nset -g status off\nset -g remain-on-exit on\n' >"$work/tmux.conf"
failed=0

# The desktop entry starts quarven with its arguments.
read -r -a exec_words <<<"$(sed -n 's/^Exec=//p' "$desktop")"
if [[ ${exec_words[0]:-} != quarven ]]; then
    echo "FAIL: the desktop entry's Exec line starts '${exec_words[0]:-}', not quarven"
    exit 1
fi
entry_arguments=("${exec_words[@]:1}")

# run_start NAME EXPECTED_FILE ENV... -- ARGUMENTS...: starts the program from $work/NAME/start
# with the environment and arguments, saves with F5 and expects the file there.
run_start() {
    local name=$1 expected=$2
    shift 2
    local -a environment=()
    while (($# > 0)) && [[ $1 != -- ]]; do environment+=("$1"); shift; done
    shift
    local start=$work/$name/start
    mkdir -p "$start"
    local command="env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME TERM=tmux-256color"
    command+=" QUARVEN_DISPLAY=terminal ${environment[*]} '$program' $*"
    tmux_ new-session -d -s "$name" -x 80 -y 30 -c "$start" "$command"
    local tries
    for ((tries = 0; tries < 100; tries++)); do  # the front page, within about 10 s
        # Not grep -q: with pipefail its early exit could fail the pipeline by SIGPIPE.
        tmux_ capture-pane -p -t "$name" | grep 'Alt+X Quit' >/dev/null && break
        sleep 0.1
    done
    tmux_ send-keys -t "$name" F5
    for ((tries = 0; tries < 100; tries++)); do
        [[ -s $expected ]] && break
        sleep 0.1
    done
    tmux_ send-keys -t "$name" M-x
    for ((tries = 0; tries < 100; tries++)); do
        [[ $(tmux_ display-message -p -t "$name" '#{pane_dead}') == 1 ]] && break
        sleep 0.1
    done
    if [[ ! -s $expected ]]; then
        echo "FAIL $name: no QUARVEN.CFG in ${expected%/*}; the files are:"
        (cd "$work/$name" && find . -type f)
        tmux_ capture-pane -p -t "$name"
        failed=1
    elif [[ $(find "$work/$name" -name QUARVEN.CFG | wc -l) != 1 ]]; then
        echo "FAIL $name: QUARVEN.CFG written elsewhere too"
        failed=1
    else
        echo "ok $name: ${expected#"$work/$name/"}"
    fi
    tmux_ kill-session -t "$name" 2>/dev/null
}

run_start desktop-xdg "$work/desktop-xdg/xdg/quarven/QUARVEN.CFG" \
    "HOME='$work/desktop-xdg/home'" "XDG_CONFIG_HOME='$work/desktop-xdg/xdg'" \
    -- "${entry_arguments[@]}"
run_start desktop-home "$work/desktop-home/home/.config/quarven/QUARVEN.CFG" \
    "HOME='$work/desktop-home/home'" -- "${entry_arguments[@]}"
run_start shell "$work/shell/start/QUARVEN.CFG" \
    "HOME='$work/shell/home'" "XDG_CONFIG_HOME='$work/shell/xdg'" --
exit $failed
