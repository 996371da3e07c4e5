#!/usr/bin/env bash
# The join code in a real terminal, a tmux pane without a display: where the pane has the room,
# the code in half blocks beside or below the picture reads back (rebuilt from the captured
# cells and read by zbarimg) as the address, and the picture shows the replay's frame where the
# arrangement puts it; where it has no room, the picture is where it always is and no code shows.
# Usage: tmux_join_test.sh PROGRAM WARENWETTE_REPLAY
# PROGRAM ADDRESS plays in the terminal with that address's join code.
set -u

game=$1
replay=$2
tmux_tools="zbarimg python3"
# 37 characters: a code of 29 modules, 37 with the quiet zone; its panel 19 lines of half
# blocks and one of text.
address="http://10.0.0.2:8321/#Zq3x9LmP0aB7cD2"
game_arguments=("$address")
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"
decoder="$(dirname "$0")/pane_code.py"

frames=$work/frames
"$replay" --frames "$frames" - <<< "" > /dev/null 2>&1
[ -e "$frames/0001.txt" ] || fail "the replay made no frame of the count prompt"

# What zbarimg reads in the session's pane, one line per code.
pane_codes() {
    tm capture-pane -p -e -t "$1" | python3 "$decoder" "$work/$1.pbm"
}

expect_code() {
    local deadline got
    for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
        got=$(pane_codes "$1")
        [ "$got" == "$address" ] && return 0
        sleep 0.2
    done
    fail "$1: the pane's code reads as '$got', not '$address' (the image: $work/$1.pbm)"
}

# Name, pane size, where the compact picture's text is (line, column), whether a code shows.
while read -r name width height line column code; do
    pane_size="$width $height"
    start_game "$name"
    echo "$name: a pane of $width x $height"
    if expect_frame "$name" "$frames/0001.txt" "$line" "$column"; then
        if [ "$code" == yes ]; then
            expect_code "$name"
        elif [ -n "$(pane_codes "$name")" ]; then
            fail "$name: a code shows in a pane without room for it"
        fi
    fi
    tm send-keys -t "$name" C-c
done << 'CASES'
beside 90 30 2 5 yes
below 50 48 1 5 yes
narrow 78 25 0 19 no
CASES

# The whole picture in half blocks, the code beside it.
pane_size="380 110"
start_game full
expect_code full

tmux_finish "ok: the join code read back beside and below the picture, and kept out of a pane without room"
