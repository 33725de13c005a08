#!/usr/bin/env bash
# The terminal backend end to end: each case runs quarven in a detached 80 x 30 tmux session,
# types its keys step by step with tmux send-keys, and after each step waits until the pane shows
# what quarven-replay shows for the same keys. Usage: terminal_session_test.sh QUARVEN REPLAY
set -uo pipefail
export LC_ALL=C.UTF-8

quarven=$1
replay=$2
if ! command -v tmux >/dev/null; then
    echo "tmux is not installed"
    exit 77
fi

work=$(mktemp -d)
socket=quarven-test-$$
tmux_() { tmux -L "$socket" -f "$work/tmux.conf" -u "$@"; }
cleanup() {
    tmux_ kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# No status line, so the pane is the whole 80 x 30; dead panes stay to be read; the server
# stays between cases.
printf 'set -s exit-empty off\nset -g status off\nset -g remain-on-exit on\n' >"$work/tmux.conf"

# How long one screen may take to appear; only a broken run ever waits this long.
give_up_seconds=30
program_env="env -u DISPLAY -u WAYLAND_DISPLAY TERM=tmux-256color COLORTERM=truecolor"
program_env+=" QUARVEN_DISPLAY=terminal"

# Box-drawing lines and block elements, U+2500..U+259F: what the terminal shows for cells of
# drawing (thin lines and frames as box-drawing characters, anything else as blocks), which the
# replay's grid shows as spaces.
blocks=''
for ((code = 0x2500; code <= 0x259F; code++)); do
    blocks+=$(printf "\\U$(printf '%08X' "$code")")
done


# Compares a captured pane with the replay's grid; prints the first difference and fails.
# Ignored: the clock (row 29, columns 70..78, real time against the replay's virtual noon).
# Equal: a block element or box line against a space (drawing), and the note pair against "#" (the program's
# font draws "#" as the note pair, and the terminal shows the glyph it sees).
compare() {
    local -a shown_rows expected_rows
    mapfile -t shown_rows <<<"$1"
    mapfile -t expected_rows <<<"$2"
    local r c a b s e
    for ((r = 0; r < 30; r++)); do
        s=${shown_rows[r]:-}
        e=${expected_rows[r]:-}
        while ((${#s} < 80)); do s+=' '; done
        e=${e//$'\u00a0'/ }
        [[ $s == "$e" ]] && continue
        for ((c = 0; c < 80; c++)); do
            a=${s:c:1}
            b=${e:c:1}
            [[ $a == "$b" ]] && continue
            ((r == 29 && c >= 70 && c <= 78)) && continue
            if [[ $blocks == *"$a"* && ($b == ' ' || $blocks == *"$b"*) ]]; then continue; fi
            [[ $a == '♫' && $b == '#' ]] && continue
            echo "row $r column $c: terminal shows '$a', replay '$b'"
            return 1
        done
    done
    return 0
}

# The replay's screen after the keys, run in a fresh folder of its own.
replay_screen() {
    local folder
    folder=$(mktemp -d "$work/replay.XXXXXX")
    (cd "$folder" && "$replay" --keys "$1" --text -)
}

# Polls the pane until it shows the expected screen. The cursor blinks, so the pane matches
# in the phases where the cursor is off, as the replay's snapshot does.
wait_for_screen() {
    local target=$1 expected=$2 what=$3 shown difference
    local deadline=$((SECONDS + give_up_seconds))
    while :; do
        shown=$(tmux_ capture-pane -p -t "$target")
        if difference=$(compare "$shown" "$expected"); then return 0; fi
        if ((SECONDS >= deadline)); then
            echo "FAIL $what: $difference"
            echo "--- terminal"
            printf '%s\n' "$shown"
            echo "--- replay"
            printf '%s\n' "$expected"
            return 1
        fi
        sleep 0.1
    done
}

# Polls until the pane's text, its history included, has a line matching the pattern.
wait_for_text() {
    local target=$1 pattern=$2
    local deadline=$((SECONDS + give_up_seconds))
    until tmux_ capture-pane -p -S - -t "$target" | grep -q -- "$pattern"; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
    return 0
}

# Polls until the pane's command has ended.
wait_for_end() {
    local deadline=$((SECONDS + give_up_seconds))
    until [[ $(tmux_ display-message -p -t "$1" '#{pane_dead}') == 1 ]]; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
    return 0
}

start_session() {  # name folder command
    tmux_ new-session -d -s "$1" -x 80 -y 30 -c "$2" "$3"
    local size
    size=$(tmux_ display-message -p -t "$1" '#{pane_width}x#{pane_height}')
    if [[ $size != 80x30 ]]; then
        echo "FAIL $1: the pane is $size, not 80x30"
        return 1
    fi
}

# A case: a name, then pairs of replay keys and tmux send-keys arguments, one pair a step.
run_case() {
    local name=$1 keys="" step=0
    shift
    local folder=$work/$name
    mkdir -p "$folder"
    start_session "$name" "$folder" "$program_env '$quarven'" || return 1
    wait_for_screen "$name" "$(replay_screen "")" "$name, start" || return 1
    while (($# >= 2)); do
        keys+=$1
        step=$((step + 1))
        # shellcheck disable=SC2086  # the send-keys arguments are words on purpose
        tmux_ send-keys -t "$name" $2
        shift 2
        wait_for_screen "$name" "$(replay_screen "$keys")" "$name, step $step ($keys)" || return 1
    done
    tmux_ kill-session -t "$name"
    echo "ok $name"
}

# The program ends (Alt+X, or a signal when given): the pane then shows the shell's screen
# with the status line, no alternate screen, and the terminal mode as before the start. The
# history is read too: tmux's note on the dead pane may scroll the status line into it, and
# nothing of the program's screen may have reached it.
run_end_case() {
    local name=$1 signal=${2:-} expected_status=$3
    local folder=$work/$name
    mkdir -p "$folder"
    # The inner shell gives its process number to the program it becomes, in the foreground.
    start_session "$name" "$folder" "stty -g >'$folder/before'; \
sh -c 'echo \$\$ >\"$folder/pid\"; exec $program_env \"$quarven\"'; \
echo \"quarven ended with status \$?\"; stty -g >'$folder/after'" || return 1
    wait_for_screen "$name" "$(replay_screen "")" "$name, start" || return 1
    if [[ -z $signal ]]; then
        tmux_ send-keys -t "$name" M-x
    else
        kill "-$signal" "$(cat "$folder/pid")"
    fi
    if ! wait_for_end "$name" || ! wait_for_text "$name" "quarven ended with status"; then
        echo "FAIL $name: the program did not end"
        tmux_ capture-pane -p -t "$name"
        return 1
    fi
    local shown alternate
    shown=$(tmux_ capture-pane -p -S - -t "$name")
    alternate=$(tmux_ display-message -p -t "$name" '#{alternate_on}')
    if ! grep -q "quarven ended with status $expected_status\$" <<<"$shown"; then
        echo "FAIL $name: the pane shows no end status $expected_status:"
        printf '%s\n' "$shown"
        return 1
    fi
    if grep -q 'Alt+X Quit' <<<"$shown" || [[ $alternate != 0 ]]; then
        echo "FAIL $name: the program's screen is still shown (alternate screen $alternate)"
        printf '%s\n' "$shown"
        return 1
    fi
    if ! cmp -s "$folder/before" "$folder/after"; then
        echo "FAIL $name: terminal mode $(cat "$folder/after"), was $(cat "$folder/before")"
        return 1
    fi
    echo "ok $name"
}

# The terminal made too small shows the request to enlarge it, and the screen comes back whole.
run_resize_case() {
    local name=resize
    local folder=$work/$name
    mkdir -p "$folder"
    start_session "$name" "$folder" "$program_env '$quarven'" || return 1
    local front
    front=$(replay_screen "")
    wait_for_screen "$name" "$front" "$name, start" || return 1
    tmux_ resize-window -t "$name" -x 70 -y 30
    if ! wait_for_text "$name" 'at least 80 x 30 (it is 70 x 30)'; then
        echo "FAIL $name: no request to enlarge the terminal"
        tmux_ capture-pane -p -t "$name"
        return 1
    fi
    tmux_ resize-window -t "$name" -x 80 -y 30
    wait_for_screen "$name" "$front" "$name, enlarged again" || return 1
    tmux_ kill-session -t "$name"
    echo "ok $name"
}

failed=0
run_case front-page || failed=1
run_case coaxial-edit 1 1 2.3 2.3 '<Enter>' Enter '<Esc>' Escape || failed=1
run_case waveguide-menu 9 9 w w c c || failed=1
run_case help-viewer '<F1>' F1 '<PgDn>' PageDown '<End>' End '<Esc>' Escape || failed=1
run_case line-help 4 4 '<F1>' F1 || failed=1
run_resize_case || failed=1
run_end_case alt-x "" 0 || failed=1
run_end_case sigterm TERM 143 || failed=1
exit $failed
