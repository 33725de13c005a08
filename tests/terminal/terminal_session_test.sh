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
        sleep 0.02
    done
}

# Polls until the pane's text, its history included, has a line matching the pattern.
wait_for_text() {
    local target=$1 pattern=$2
    local deadline=$((SECONDS + give_up_seconds))
    # grep reads the whole capture: with pipefail, grep -q's early exit could end tmux's
    # write with SIGPIPE and fail the pipeline although the text is there.
    until tmux_ capture-pane -p -S - -t "$target" | grep -- "$pattern" >/dev/null; do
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

# The cell (column, row) of a screen's text, from 0.
cell_of() {  # text column row
    local -a rows
    mapfile -t rows <<<"$1"
    printf '%s' "${rows[$3]:$2:1}"
}

# The terminal's cursor, as tmux reports it: "column row visible".
pane_cursor() {
    tmux_ display-message -p -t "$1" '#{cursor_x} #{cursor_y} #{cursor_flag}'
}

# Over more than two blink periods of the program (a third of a second each), every capture
# shows the cells of the cursor's number field exactly as the replay does (no block in place of
# a digit), and the terminal's cursor is visible on the program's cursor cell.
check_cursor_steady() {  # target expected-screen column row what
    local target=$1 expected=$2 column=$3 row=$4 what=$5 sample shown cursor
    local -a expected_rows shown_rows
    mapfile -t expected_rows <<<"$expected"
    local want=${expected_rows[row]:28:10}
    for ((sample = 0; sample < 8; sample++)); do
        shown=$(tmux_ capture-pane -p -t "$target")
        mapfile -t shown_rows <<<"$shown"
        if [[ ${shown_rows[row]:28:10} != "$want" ]]; then
            echo "FAIL $what: the field shows '${shown_rows[row]:28:10}', replay '$want'"
            return 1
        fi
        cursor=$(pane_cursor "$target")
        if [[ $cursor != "$column $row 1" ]]; then
            echo "FAIL $what: the terminal's cursor is at $cursor, not $column $row 1"
            return 1
        fi
        sleep 0.1
    done
}

# The box whose frame runs through the cells (left, top)-(right, bottom) shows one double frame:
# corners, then sides of double lines (a tee where a line inside meets them), and nothing of
# the frame or the box's ground in the cells beside it.
check_frame() {  # target left top right bottom what
    local target=$1 left=$2 top=$3 right=$4 bottom=$5 what=$6 shown c r ch
    shown=$(tmux_ capture-pane -p -t "$target")
    local -a rows
    mapfile -t rows <<<"$shown"
    local corners="${rows[top]:left:1}${rows[top]:right:1}${rows[bottom]:left:1}${rows[bottom]:right:1}"
    if [[ $corners != '╔╗╚╝' ]]; then
        echo "FAIL $what: frame corners '$corners'"
        return 1
    fi
    for ((c = left + 1; c < right; c++)); do
        for r in "$top" "$bottom"; do
            ch=${rows[r]:c:1}
            if [[ $ch != '═' && $ch != '╤' && $ch != '╧' ]]; then
                echo "FAIL $what: row $r column $c of the frame shows '$ch'"
                return 1
            fi
        done
    done
    for ((r = top + 1; r < bottom; r++)); do
        for c in "$left" "$right"; do
            ch=${rows[r]:c:1}
            if [[ $ch != '║' && $ch != '╟' && $ch != '╢' ]]; then
                echo "FAIL $what: row $r column $c of the frame shows '$ch'"
                return 1
            fi
        done
        for c in $((left - 1)) $((right + 1)); do
            ((c < 0 || c > 79)) && continue
            ch=${rows[r]:c:1}
            if [[ -n $ch && $ch != ' ' ]]; then  # capture-pane drops the blanks at a row's end
                echo "FAIL $what: row $r column $c beside the frame shows '$ch'"
                return 1
            fi
        done
    done
}

# On a value field after Up, Down and Home: the digits under the cursor, the terminal's cursor
# on the program's cursor cell, the boxes framed cleanly.
run_cursor_case() {
    local name=cursor keys=""
    local folder=$work/$name
    mkdir -p "$folder"
    start_session "$name" "$folder" "$program_env '$quarven'" || return 1
    wait_for_screen "$name" "$(replay_screen "")" "$name, start" || return 1
    local step
    for step in "1 1" "<Down> Down" "<Up> Up" "<Down> Down" "<Down> Down"; do
        keys+=${step%% *}
        tmux_ send-keys -t "$name" "${step#* }"
        wait_for_screen "$name" "$(replay_screen "$keys")" "$name ($keys)" || return 1
    done
    # Down onto row 20: the cursor starts at column 29, or 30 where (29, 20) reads as a space.
    local expected column=29
    expected=$(replay_screen "$keys")
    [[ $(cell_of "$expected" 29 20) == ' ' ]] && column=30
    check_cursor_steady "$name" "$expected" "$column" 20 "$name ($keys)" || return 1
    # Home: column 28.
    keys+='<Home>'
    tmux_ send-keys -t "$name" Home
    expected=$(replay_screen "$keys")
    wait_for_screen "$name" "$expected" "$name ($keys)" || return 1
    check_cursor_steady "$name" "$expected" 28 20 "$name ($keys)" || return 1
    # The lower box, FramedBox(84, 272, 548, 430) with outlines 5 and 8 pixels in: the middles
    # between them at x 90.5 and 541.5, y 278.5 and 423.5 lie in columns 11 and 67, rows 17
    # and 26. The title "Coaxial line" (12 letters) from x0 = 8 (38 - 12) = 208: outlines at x
    # 213/216 and 425/422, y 7/10 and 53/50, middles in columns 26 and 52, rows 0 and 3.
    check_frame "$name" 11 17 67 26 "$name, lower box" || return 1
    check_frame "$name" 26 0 52 3 "$name, title box" || return 1
    tmux_ kill-session -t "$name"
    echo "ok $name"
}

# A terminal of 100 x 40 shows the 80 x 30 grid in its middle, from column 10 and row 5.
run_centred_case() {
    local name=centred
    local folder=$work/$name
    mkdir -p "$folder"
    tmux_ new-session -d -s "$name" -x 100 -y 40 -c "$folder" "$program_env '$quarven'"
    local expected deadline=$((SECONDS + give_up_seconds)) shown inner difference
    expected=$(replay_screen "")
    while :; do
        shown=$(tmux_ capture-pane -p -t "$name")
        inner=$(printf '%s\n' "$shown" | sed -n '6,35p' | cut -c11-90)
        if difference=$(compare "$inner" "$expected") &&
            [[ -z $(printf '%s\n' "$shown" | sed -n '1,5p' | tr -d ' \n') ]]; then
            break
        fi
        if ((SECONDS >= deadline)); then
            echo "FAIL $name: ${difference:-text above the grid}"
            printf '%s\n' "$shown"
            return 1
        fi
        sleep 0.1
    done
    tmux_ kill-session -t "$name"
    echo "ok $name"
}

# SIGTSTP gives the terminal back (the shell's screen and mode) while the program is stopped;
# SIGCONT takes it again, the picture comes back whole and the keys work.
run_stop_case() {
    local name=stop
    local folder=$work/$name
    mkdir -p "$folder"
    start_session "$name" "$folder" "stty -g >'$folder/before'; \
sh -c 'echo \$\$ >\"$folder/pid\"; exec $program_env \"$quarven\"'" || return 1
    wait_for_screen "$name" "$(replay_screen "")" "$name, start" || return 1
    local pid tty deadline=$((SECONDS + give_up_seconds))
    pid=$(cat "$folder/pid")
    tty=$(tmux_ display-message -p -t "$name" '#{pane_tty}')
    kill -TSTP "$pid"
    until [[ $(tmux_ display-message -p -t "$name" '#{alternate_on}') == 0 ]]; do
        if ((SECONDS >= deadline)); then
            echo "FAIL $name: the alternate screen is still shown after SIGTSTP"
            return 1
        fi
        sleep 0.1
    done
    if [[ $(stty -g -F "$tty") != "$(cat "$folder/before")" ]]; then
        echo "FAIL $name: terminal mode $(stty -g -F "$tty") while stopped"
        return 1
    fi
    kill -CONT "$pid"
    wait_for_screen "$name" "$(replay_screen "")" "$name, continued" || return 1
    tmux_ send-keys -t "$name" 1
    wait_for_screen "$name" "$(replay_screen "1")" "$name, a key after continuing" || return 1
    tmux_ kill-session -t "$name"
    echo "ok $name"
}

# Random keys, a few hundred: after each one the whole pane must show what the replay shows
# after the same keys, wherever the cursor stands. The keys are those of the front page, the
# line screens, the help and the waveguide menu (each a replay key and its send-keys name);
# Alt+X is left out, as it ends the run. One replay with a snapshot after every key gives every
# screen to expect. QUARVEN_SESSION_SEED repeats a run.
random_keys=(
    '0 0' '1 1' '2 2' '3 3' '4 4' '5 5' '6 6' '7 7' '8 8' '9 9' '. .' '  Space'
    '0 0' '1 1' '2 2' '5 5' '7 7' '9 9' '. .'
    '<Enter> Enter' '<Enter> Enter' '<Enter> Enter' '<Up> Up' '<Up> Up' '<Down> Down'
    '<Down> Down' '<Down> Down' '<Left> Left' '<Right> Right' '<Right> Right' '<Home> Home'
    '<End> End' '<Backspace> BSpace' '<Delete> DC' '<Insert> IC' '<Esc> Escape'
    '<F1> F1' '<F3> F3' '<F4> F4' '<F5> F5' '<F7> F7' '<F8> F8' '<F9> F9' '<F11> F11'
    '<PgUp> PPage' '<PgDn> NPage' 'w w'
)
random_key_count=300
run_random_case() {
    local name=random seed=${QUARVEN_SESSION_SEED:-2326}
    local folder=$work/$name
    mkdir -p "$folder/replay/snaps"
    RANDOM=$seed
    local -a replay_keys tmux_keys
    local k pick script=""
    for ((k = 0; k < random_key_count; k++)); do
        pick=${random_keys[RANDOM % ${#random_keys[@]}]}
        replay_keys[k]=${pick% *}
        tmux_keys[k]=${pick##* }
        script+="${replay_keys[k]}<Snap:$k>"
    done
    if ! (cd "$folder/replay" && "$replay" --keys "$script" --dir snaps); then
        echo "FAIL $name: the replay of the keys failed (seed $seed)"
        return 1
    fi
    start_session "$name" "$folder" "$program_env '$quarven'" || return 1
    wait_for_screen "$name" "$(replay_screen "")" "$name, start" || return 1
    local typed=""
    for ((k = 0; k < random_key_count; k++)); do
        typed+=${replay_keys[k]}
        tmux_ send-keys -t "$name" "${tmux_keys[k]}"
        # A lone Esc is told from an Alt prefix by a pause: keep the next key apart from it.
        [[ ${tmux_keys[k]} == Escape ]] && sleep 0.1
        wait_for_screen "$name" "$(cat "$folder/replay/snaps/$k.txt")" \
            "$name, key $((k + 1)) of seed $seed ($typed)" || return 1
    done
    tmux_ kill-session -t "$name"
    echo "ok $name ($random_key_count keys, seed $seed)"
}

failed=0
run_case front-page || failed=1
run_case coaxial-edit 1 1 2.3 2.3 '<Enter>' Enter '<Esc>' Escape || failed=1
run_case waveguide-menu 9 9 w w c c || failed=1
run_case help-viewer '<F1>' F1 '<PgDn>' PageDown '<End>' End '<Esc>' Escape || failed=1
run_case line-help 4 4 '<F1>' F1 || failed=1
run_cursor_case || failed=1
run_random_case || failed=1
run_centred_case || failed=1
run_resize_case || failed=1
run_stop_case || failed=1
run_end_case alt-x "" 0 || failed=1
# A death by signal shows as 128 + the signal's number: SIGHUP 1, SIGINT 2, SIGQUIT 3, SIGTERM 15.
run_end_case sighup HUP 129 || failed=1
run_end_case sigint INT 130 || failed=1
run_end_case sigquit QUIT 131 || failed=1
run_end_case sigterm TERM 143 || failed=1
exit $failed
