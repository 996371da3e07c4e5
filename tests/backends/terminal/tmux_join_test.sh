#!/usr/bin/env bash
# A show's join code in a real terminal, a tmux pane without a display: the address is printed
# before the game takes the terminal, and where the pane has the room, the code in half blocks
# beside or below the picture reads back (rebuilt from the captured cells and read by zbarimg)
# as that address, while the picture shows the replay's frame where the arrangement puts it;
# where it has no room, the picture is where it always is and no code shows.
# Usage: tmux_join_test.sh WARENWETTE WARENWETTE_REPLAY
set -u

game=$1
replay=$2
tmux_tools="zbarimg python3"
# Only ever on the loopback: the port the system picks.
game_arguments=(--terminal --show --show-address 127.0.0.1 --show-port 0)
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"
decoder="$(dirname "$0")/pane_code.py"

frames=$work/frames
"$replay" --frames "$frames" - <<< "" > /dev/null 2>&1
[ -e "$frames/0001.txt" ] || fail "the replay made no frame of the count prompt"

# The address the game printed: the first line of the screen that the game's own covers.
printed_address() {
    tm capture-pane -a -J -p -t "$1" 2> /dev/null | grep -m 1 '^http://'
}

# What zbarimg reads in the session's pane, one line per code.
pane_codes() {
    tm capture-pane -p -e -t "$1" | python3 "$decoder" "$work/$1.pbm"
}

expect_code() {
    local deadline got="" address=""
    for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
        address=$(printed_address "$1")
        if [[ "$address" =~ ^http://127\.0\.0\.1:[0-9]+/[0-9a-f]{24,}/$ ]]; then
            got=$(pane_codes "$1")
            [ "$got" == "$address" ] && return 0
        fi
        sleep 0.2
    done
    fail "$1: the pane's code reads as '$got', the address printed is '$address' (the image: $work/$1.pbm)"
}

# The address, 56 characters, makes a code of 33 modules, 41 with the quiet zone: a panel of 21
# lines of half blocks and 2 of text, 41 columns wide.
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
    tm kill-session -t "$name"
done << 'CASES'
beside 90 30 2 3 yes
below 50 50 0 5 yes
narrow 82 25 0 21 no
CASES

# The whole picture in half blocks, the code beside it.
pane_size="380 110"
start_game full
expect_code full

tmux_finish "ok: the join code read back as the printed address beside and below the picture, and kept out of a pane without room"
