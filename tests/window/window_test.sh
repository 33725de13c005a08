#!/usr/bin/env bash
# The window backend against the headless one: the program runs in an SDL window on a private
# Xvfb display, xdotool types a short key sequence, and a screenshot of the window must equal
# quarven-replay's PNG of the same keys, scaled up, pixel for pixel, except for the clock (real
# time in the window, 12:00:00 in the replay) and the blinking cursor's cell. Then the window
# is toggled to full screen and back with Alt+Enter, and resized below and around the
# picture's size with a key typed at each size: the program must live through it all, and at
# the first size show the replay's picture of all the keys. The window's title names the
# screen, and its icon (_NET_WM_ICON) is the desktop entry's icon of the same size, pixel for
# pixel.
#
# Usage: window_test.sh QUARVEN QUARVEN_REPLAY ICON_64_PNG
# Exit status: 0 pictures equal, 1 a difference or a failure, 77 Xvfb/xdotool/ImageMagick missing.
# Every wait is bounded; the artefacts stay in the printed folder when the test fails
# (set QUARVEN_WINDOW_TEST_KEEP=1 to keep them always).
set -u -o pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 QUARVEN QUARVEN_REPLAY ICON_64_PNG" >&2
    exit 1
fi
program=$(readlink -f "$1")
replay=$(readlink -f "$2")
icon_png=$(readlink -f "$3")

missing=()
for tool in Xvfb xdotool xdpyinfo xwininfo xprop import convert compare identify timeout; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "SKIP: missing ${missing[*]} (tools/install-deps.sh installs xvfb, xdotool, imagemagick)"
    exit 77
fi

# The keys, as xdotool names them and as the replay script spells them: open the coaxial line
# from the front page, go down to the Zo input and enter 75 ohms.
xdotool_keys=(Return Down Down Down 7 5 Return)
replay_keys='<Enter><Down><Down><Down>75<Enter>'
# The sizes the running window is given, F8 typed at each (it toggles the beep mark, so four
# leave the picture as it was), and the replay of all the keys.
resize_sizes=("200 150" "600 960" "1280 470" "1280 960")
resize_key=F8
replay_all_keys="$replay_keys<F8><F8><F8><F8>"
# Where the cursor rests afterwards: the Zo input on text row 21, its field starting at
# column 29, the cursor just after the two typed digits.
cursor_col=31
cursor_row=21

# The clock: columns 70..78 of text row 29.
clock_first_col=70
clock_last_col=78
clock_row=29
cell_w=8
cell_h=16

work=$(mktemp -d "${TMPDIR:-/tmp}/quarven-window-test.XXXXXX")
xvfb_pid=""
program_pid=""
passed=0

# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    if [ "$passed" = 1 ] && [ "${QUARVEN_WINDOW_TEST_KEEP:-0}" != 1 ]; then
        rm -rf "$work"
    else
        echo "artefacts: $work"
    fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*"
    for log in xvfb.log program.log replay.log; do
        if [ -s "$work/$log" ]; then
            echo "--- $log"
            tail -n 20 "$work/$log"
        fi
    done
    exit 1
}

cd "$work" || exit 1
# Each run in a fresh folder of its own, so both start without a QUARVEN.CFG.
mkdir window headless || exit 1

# --- the headless pictures: the front page (no keys) and the keys' final picture
(cd headless && timeout 60 "$replay" --keys '' --png ../replay-front.png >>../replay.log 2>&1) ||
    fail "quarven-replay (no keys) did not finish cleanly"
rm -rf headless && mkdir headless
(cd headless &&
    timeout 60 "$replay" --keys "$replay_keys" --png ../replay.png --text ../replay.txt \
        >>../replay.log 2>&1) ||
    fail "quarven-replay --keys '$replay_keys' did not finish cleanly"
rm -rf headless && mkdir headless
(cd headless &&
    timeout 60 "$replay" --keys "$replay_all_keys" --png ../replay-all.png >>../replay.log 2>&1) ||
    fail "quarven-replay --keys '$replay_all_keys' did not finish cleanly"

# --- a private X display: the first of :91.. that is free and starts
display=""
for n in $(seq 91 140); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >>xvfb.log 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do  # up to about 10 s
        kill -0 "$xvfb_pid" 2>/dev/null || break
        if DISPLAY=":$n" timeout 5 xdpyinfo >/dev/null 2>&1; then
            display=":$n"
            break
        fi
        sleep 0.1
    done
    # Ready, and ours: a server that another process already runs would have made ours exit.
    if [ -n "$display" ] && kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
    display=""
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
done
[ -n "$display" ] || fail "no Xvfb display could be started on :91..:140"
export DISPLAY="$display"
echo "Xvfb on $DISPLAY"

# --- the program in its window
(cd window && exec env -u SDL_VIDEODRIVER DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy \
    QUARVEN_DISPLAY=window "$program" >>../program.log 2>&1) &
program_pid=$!

window_id=$(timeout 20 xdotool search --sync --name '^Quarven - Front page$' 2>/dev/null | head -n 1)
[ -n "$window_id" ] || fail "no window named \"Quarven - Front page\" appeared within 20 s"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window could be used"
timeout 10 xdotool windowfocus --sync "$window_id" || fail "could not focus window $window_id"

# The window's icon: _NET_WM_ICON is the width, the height, then one ARGB number a pixel, row
# by row; the desktop entry's PNG read as RGBA gives the same numbers.
shown_icon=$(timeout 10 xprop -id "$window_id" -notype -f _NET_WM_ICON 32c ' = $0+\n' \
    _NET_WM_ICON | sed -n 's/^_NET_WM_ICON = //p')
[ -n "$shown_icon" ] || fail "the window has no icon of its own (_NET_WM_ICON)"
read -r icon_w icon_h < <(identify -format '%w %h\n' "$icon_png")
entry_icon="$icon_w, $icon_h, $(convert "$icon_png" -depth 8 rgba:- | od -An -v -tu1 -w4 |
    awk '{ printf "%s%.0f", sep, $4 * 16777216 + $1 * 65536 + $2 * 256 + $3; sep = ", " }')"
[ "$shown_icon" = "$entry_icon" ] ||
    fail "the window's icon differs from the desktop entry's $icon_w x $icon_h icon $icon_png"
echo "window icon: the desktop entry's $icon_w x $icon_h icon"

# The picture area inside the window: 640x480 scaled by the largest whole factor that fits,
# centred, as the window backend draws it.
timeout 10 import -window "$window_id" probe.png || fail "could not take a screenshot"
read -r win_w win_h < <(identify -format '%w %h\n' probe.png)
scale=$((win_w / 640 < win_h / 480 ? win_w / 640 : win_h / 480))
[ "$scale" -ge 1 ] || fail "window ${win_w}x${win_h} is smaller than the picture"
pic_w=$((640 * scale))
pic_h=$((480 * scale))
pic_x=$(((win_w - pic_w) / 2))
pic_y=$(((win_h - pic_h) / 2))
echo "window $window_id: ${win_w}x${win_h}, picture ${pic_w}x${pic_h}+${pic_x}+${pic_y} (scale $scale)"

# Rectangle of text cells (first col, first row, last col, last row) in scaled pixels.
cell_rect() {
    echo "rectangle $(($1 * cell_w * scale)),$(($2 * cell_h * scale)) $((($3 + 1) * cell_w * scale - 1)),$((($4 + 1) * cell_h * scale - 1))"
}
clock_mask=$(cell_rect $clock_first_col $clock_row $clock_last_col $clock_row)
cursor_mask=$(cell_rect $cursor_col $cursor_row $cursor_col $cursor_row)

# mask IN OUT RECT...: the picture area of IN with the rectangles painted over, as RGB.
mask() {
    local in=$1 out=$2
    shift 2
    local draws=()
    for r in "$@"; do draws+=(-draw "$r"); done
    timeout 30 convert "$in" -crop "${pic_w}x${pic_h}+${pic_x}+${pic_y}" +repage \
        -fill '#ff00ff' "${draws[@]}" -type TrueColor PNG24:"$out"
}
# scaled_mask IN OUT RECT...: a headless 640x480 picture scaled up without smoothing, masked.
scaled_mask() {
    local in=$1 out=$2
    shift 2
    local draws=()
    for r in "$@"; do draws+=(-draw "$r"); done
    timeout 30 convert "$in" -scale "$((scale * 100))%" -fill '#ff00ff' "${draws[@]}" \
        -type TrueColor PNG24:"$out"
}
# differing A B [DIFF]: the number of differing pixels (compare's absolute error count).
differing() {
    local out
    out=$(timeout 30 compare -metric AE "$1" "$2" "${3:-null:}" 2>&1 >/dev/null)
    echo "${out:-error}"
}

# shoot_stable NAME RECT...: screenshots until three in a row agree outside the rectangles;
# leaves the last as NAME.png and its masked picture area as NAME-masked.png.
shoot_stable() {
    local name=$1
    shift
    local previous="" same=0 i
    for i in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while showing its window"
        timeout 10 import -window "$window_id" "$name-$i.png" ||
            fail "could not take a screenshot of window $window_id"
        mask "$name-$i.png" "$name-$i-masked.png" "$@" || fail "could not crop $name-$i.png"
        if [ -n "$previous" ] && [ "$(differing "$previous" "$name-$i-masked.png")" = 0 ]; then
            same=$((same + 1))
        else
            same=0
        fi
        if [ -n "$previous" ] && [ "$same" -lt 2 ]; then rm -f "${previous%-masked.png}.png" "$previous"; fi
        previous="$name-$i-masked.png"
        if [ "$same" -ge 2 ]; then
            cp "$name-$i.png" "$name.png" && cp "$previous" "$name-masked.png"
            return 0
        fi
        sleep 0.05
    done
    fail "the window's picture did not settle within 100 screenshots"
}

# report WINDOW REPLAY COUNT: where the pictures differ and in which colours.
report() {
    local shot=$1 ref=$2 count=$3 box
    timeout 30 compare "$shot" "$ref" -compose src -highlight-color white -lowlight-color black \
        PNG24:where.png 2>/dev/null
    box=$(timeout 30 convert where.png -trim -format '%w %h %X %Y' info: 2>/dev/null)
    echo "$count pixels differ (window shot $work/$shot, headless $work/$ref, map $work/where.png)"
    if [ -n "$box" ]; then
        read -r bw bh bx by <<<"${box//+/}"
        echo "  differing region: ${bw}x${bh} at +${bx}+${by} in the picture area," \
            "text columns $((bx / (cell_w * scale)))..$(((bx + bw - 1) / (cell_w * scale)))," \
            "rows $((by / (cell_h * scale)))..$(((by + bh - 1) / (cell_h * scale)))"
    fi
    timeout 30 convert where.png txt:- 2>/dev/null | grep -m 8 -i 'white\|#FFFFFF' |
        while IFS=',:' read -r x y _; do
            echo "  pixel $x,$y (picture $((x / scale)),$((y / scale)), text column" \
                "$((x / (cell_w * scale))) row $((y / (cell_h * scale)))):" \
                "window $(convert "$shot" -format "%[pixel:p{$x,$y}]" info:)," \
                "headless $(convert "$ref" -format "%[pixel:p{$x,$y}]" info:)"
        done
}

# --- the front page, before any key: only the clock may differ
shoot_stable front "$clock_mask"
scaled_mask replay-front.png replay-front-masked.png "$clock_mask" || fail "could not scale the front page"
front_count=$(differing front-masked.png replay-front-masked.png)
if [ "$front_count" != 0 ]; then
    report front-masked.png replay-front-masked.png "$front_count"
    fail "the window's front page differs from the headless one outside the clock"
fi
echo "front page: 0 pixels differ outside the clock"

# window_size W H: the window's inside size as the display server has it.
window_size() {
    timeout 10 xwininfo -id "$window_id" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'
}
# --- full screen and back: Alt+Enter belongs to the window and reaches the program as
# nothing (as Enter it would open the coaxial line), and the window gets its size back.
timeout 10 xdotool key alt+Return && sleep 0.5 && timeout 10 xdotool key alt+Return ||
    fail "xdotool could not type Alt+Enter"
for _ in $(seq 50); do
    [ "$(window_size)" = "$win_w $win_h" ] && break
    sleep 0.1
done
[ "$(window_size)" = "$win_w $win_h" ] ||
    fail "after Alt+Enter twice the window is $(window_size), not ${win_w}x${win_h}"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after Alt+Enter"
shoot_stable front-again "$clock_mask"
front_again_count=$(differing front-again-masked.png replay-front-masked.png)
if [ "$front_again_count" != 0 ]; then
    report front-again-masked.png replay-front-masked.png "$front_again_count"
    fail "after Alt+Enter twice the front page differs from the headless one"
fi
echo "Alt+Enter twice: back to the ${win_w}x${win_h} window, the front page unchanged"

# --- the keys, typed into the focused window
timeout 30 xdotool key --delay 60 "${xdotool_keys[@]}" || fail "xdotool could not type the keys"
shoot_stable shot "$clock_mask" "$cursor_mask"
scaled_mask replay.png replay-masked.png "$clock_mask" "$cursor_mask" || fail "could not scale replay.png"
count=$(differing shot-masked.png replay-masked.png)

title=$(timeout 10 xdotool getwindowname "$window_id")
[ "$title" = "Quarven - Coaxial line" ] || fail "the window's title is \"$title\" on the coaxial screen"

# --- resized below and around the picture's size, a key typed at each size
if [ "$count" = 0 ]; then
    for size in "${resize_sizes[@]}"; do
        timeout 10 xdotool windowsize "$window_id" $size || fail "xdotool could not resize to $size"
        for _ in $(seq 50); do  # up to about 5 s
            [ "$(window_size)" = "$size" ] && break
            sleep 0.1
        done
        [ "$(window_size)" = "$size" ] || fail "the window did not take the size $size"
        sleep 0.3
        timeout 10 xdotool key "$resize_key" || fail "xdotool could not type at $size"
        sleep 0.3
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended after the resize to $size"
        echo "resized to ${size/ /x}, typed $resize_key: alive"
    done
    shoot_stable resized "$clock_mask" "$cursor_mask"
    scaled_mask replay-all.png replay-all-masked.png "$clock_mask" "$cursor_mask" ||
        fail "could not scale replay-all.png"
    resized_count=$(differing resized-masked.png replay-all-masked.png)
    if [ "$resized_count" != 0 ]; then
        report resized-masked.png replay-all-masked.png "$resized_count"
        fail "after the resizes the window differs from the replay of" \
            "$replay_all_keys outside the clock and the cursor cell"
    fi
    echo "after the resizes: 0 pixels differ from the replay of $replay_all_keys"
fi

# --- the end: Alt+X quits; the program is killed only if it does not
quit_start=$(date +%s%N)
timeout 10 xdotool key alt+x
ended=0
for _ in $(seq 200); do  # up to about 10 s
    if ! kill -0 "$program_pid" 2>/dev/null; then
        ended=1
        break
    fi
    sleep 0.05
done
if [ "$ended" = 1 ]; then
    wait "$program_pid" 2>/dev/null
    echo "the program ended $((($(date +%s%N) - quit_start) / 1000000)) ms after Alt+X (status $?)"
else
    echo "note: the program was still running 10 s after Alt+X; killed"
fi
program_pid=""

if [ "$count" != 0 ]; then
    report shot-masked.png replay-masked.png "$count"
    fail "after keys $replay_keys the window differs from the headless picture" \
        "outside the clock and the cursor cell (column $cursor_col, row $cursor_row)"
fi
echo "after $replay_keys: 0 pixels differ outside the clock and the cursor cell"
passed=1
exit 0
