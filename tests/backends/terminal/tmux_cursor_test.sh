#!/usr/bin/env bash
# The text grid (--terminal-graphics=text) with a screen reader of the console or the terminal:
# the terminal's own cursor, visible, stands at the line editor's edit position whenever a line
# entry waits, after typing and after every editing key, so that a review of the screen reads
# the line being typed where it is. The grid stands in columns 21 to 60 of the 80 x 25 pane.
# Usage: tmux_cursor_test.sh WARENWETTE
set -u

game=$1

# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"

# Waits until the pane's cursor is visible at the column after the prompt's "? " plus offset,
# on the prompt's row of the pane.
expect_cursor() {
    local what=$1 prompt=$2 offset=$3 row line at want got=""
    local deadline
    for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
        row=$(tm capture-pane -p -t cursor | grep -n -F "$prompt" | tail -1 | cut -d: -f1)
        if [ -n "$row" ]; then
            line=$(tm capture-pane -p -t cursor | sed -n "${row}p")
            at=${line%%"$prompt"*}
            want="1 $((${#at} + ${#prompt} + 1 + offset)) $((row - 1))"
            got=$(tm display -p -t cursor '#{cursor_flag} #{cursor_x} #{cursor_y}')
            [ "$got" == "$want" ] && return 0
        fi
        sleep 0.1
    done
    fail "$what: the cursor (visible, column, row) is \"$got\", not \"${want:-the prompt shown}\""
}

game_arguments=(--terminal --terminal-graphics=text)
start_game cursor
expect_cursor "the count prompt" "ANZAHL DER MITSPIELER (1-4)?" 0
tm send-keys -t cursor -l 5
expect_cursor "a digit typed" "ANZAHL DER MITSPIELER (1-4)?" 1
tm send-keys -t cursor BSpace
expect_cursor "Backspace" "ANZAHL DER MITSPIELER (1-4)?" 0
type_line cursor 2
name="wie ist ihr Name?"
expect_cursor "the name prompt" "$name" 0
tm send-keys -t cursor -l Kiwi
expect_cursor "a name typed" "$name" 4
tm send-keys -t cursor Home
expect_cursor "Home" "$name" 0
tm send-keys -t cursor Right Right
expect_cursor "Right twice" "$name" 2
tm send-keys -t cursor IC
tm send-keys -t cursor -l x
expect_cursor "Ins and a letter" "$name" 3
tm send-keys -t cursor End
expect_cursor "End" "$name" 5
tm send-keys -t cursor Escape
expect_cursor "Esc" "$name" 0
tm kill-session -t cursor

tmux_finish "the terminal's cursor stood at the edit position at every wait of the line entries"
