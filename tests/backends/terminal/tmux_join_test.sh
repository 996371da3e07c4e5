#!/usr/bin/env bash
# A show's join code in a real terminal, a tmux pane without a display: the address is printed
# before the game takes the terminal, and where the pane has the room, the code in half blocks
# beside or below the picture reads back (rebuilt from the captured cells and read by zbarimg)
# as that address, while the picture shows the replay's frame where the arrangement puts it;
# where it has no room, the code has the screen to itself before the game and on F2; in a
# Latin-1 terminal that screen draws the code in ASCII, or the address alone.
# Usage: tmux_join_test.sh WARENWETTE WARENWETTE_REPLAY [LOCALES]
set -u

game=$1
replay=$2
locales=${3:-}  # where a Latin-1 locale is made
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
# lines of half blocks, 2 of the address and 1 of the caption, 41 columns wide.
# Name, pane size, where the compact picture's text is (line, column).
while read -r name width height line column; do
    pane_size="$width $height"
    start_game "$name"
    echo "$name: a pane of $width x $height"
    expect_frame "$name" "$frames/0001.txt" "$line" "$column" && expect_code "$name"
    tm kill-session -t "$name"
done << 'CASES'
beside 90 30 2 3
below 50 50 0 5
CASES

# Without room beside the picture (80 x 25, 82 x 25), the code has the screen to itself before
# the game, with its caption and the keys to go on and to see it again; after Enter the picture
# shows without a code; F2 shows the code over it again, and the next key, which the game does
# not get, takes it away.
pane_shows() { tm capture-pane -p -t "$1" | grep -qF "$2"; }
for width in 80 82; do
    name=screen$width
    pane_size="$width 25"
    start_game "$name"
    echo "$name: a pane of $width x 25"
    expect_code "$name"
    for text in "Mitspielen: Code mit dem Handy scannen" "Weiter mit Enter." "F2 zeigt den Code"; do
        pane_shows "$name" "$text" || fail "$name: the code's screen does not say \"$text\""
    done
    tm send-keys -t "$name" -l x  # not Enter: the code stays
    tm send-keys -t "$name" Enter
    column=$(((width - 40) / 2))
    if expect_frame "$name" "$frames/0001.txt" 0 "$column"; then
        [ -z "$(pane_codes "$name")" ] || fail "$name: a code shows over the picture after Enter"
        tm send-keys -t "$name" F2
        expect_code "$name"
        tm send-keys -t "$name" -l j
        expect_frame "$name" "$frames/0001.txt" 0 "$column"
    fi
    tm kill-session -t "$name"
done

# A Latin-1 terminal (luit turns the pane's UTF-8 into Latin-1 and back), which has no half
# blocks: the code's own screen draws each module as two cells, "##" for dark, where it has the
# room, else the address alone.
if [ -n "$locales" ] && command -v luit > /dev/null && command -v localedef > /dev/null; then
    mkdir -p "$locales"
    if [ ! -d "$locales/de_DE.ISO-8859-1" ] &&
        ! localedef -i de_DE -f ISO-8859-1 "$locales/de_DE.ISO-8859-1" 2> "$work/localedef.log"; then
        cat "$work/localedef.log"
        fail "no Latin-1 locale (Debian's locales package has its sources)"
    fi
    pane_command=(luit -encoding ISO-8859-1 -- env "LOCPATH=$locales" LANG=de_DE.ISO-8859-1
        LC_ALL=de_DE.ISO-8859-1)
    pane_size="90 50"
    start_game ascii
    echo "ascii: a pane of 90 x 50 in Latin-1"
    expect_code ascii
    pane_shows ascii "##" || fail "ascii: the code is not drawn in ASCII"
    pane_size="80 25"
    start_game alone
    echo "alone: a pane of 80 x 25 in Latin-1"
    wait_until eval 'printed_address alone > /dev/null && pane_shows alone "$(printed_address alone)"' ||
        fail "alone: the pane does not show the address alone"
    pane_shows alone "Weiter mit Enter." || fail "alone: the pane does not say how to go on"
    pane_shows alone "##" && fail "alone: a code in a pane without room for it"
    pane_command=()
elif [ -n "${CI:-}" ]; then
    fail "luit or localedef is not installed"
fi

# The whole picture in half blocks, the code beside it.
pane_size="380 110"
start_game full
expect_code full

tmux_finish "ok: the join code read back as the printed address beside and below the picture, and on a screen of its own before the game and on F2 in a pane without room, in ASCII in Latin-1"
