#!/usr/bin/env bash
# The choice of how the terminal shows the game, in a tmux pane of 330 x 104 cells (large enough
# for the half blocks): by --terminal-graphics, by WARENWETTE_TERMINAL_GRAPHICS, and the option
# winning over the variable. tmux says it shows no images, so auto comes out as blocks.
# Usage: tmux_graphics_test.sh WARENWETTE
set -u

game=$1

# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"

# Starts the game in a large pane behind the given environment, with game_arguments; waits
# until the pane shows the count prompt as text (the text grid) or drawn in half blocks,
# and checks that it is the one expected.
expect_shown() {
    local name=$1 expected=$2 shown=""
    shift 2
    pane_command=(env "$@")
    # Large from the start: a pane resized after the start may first show the small one's picture.
    pane_size="330 104" start_game "$name"
    for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
        if tm capture-pane -p -t "$name" | grep -q 'ANZAHL DER MITSPIELER'; then
            shown=text
        elif [ "$(tm capture-pane -p -t "$name" | grep -o '[▀▄█]' | wc -l)" -gt 100 ]; then
            shown=blocks
        fi
        [ -n "$shown" ] && break
        sleep 0.1
    done
    [ "$shown" == "$expected" ] || fail "$name: shows ${shown:-nothing}, not $expected"
    tm kill-session -t "$name"
}

game_arguments=()
expect_shown default blocks
expect_shown variable-text text WARENWETTE_TERMINAL_GRAPHICS=text
expect_shown variable-auto blocks WARENWETTE_TERMINAL_GRAPHICS=auto
game_arguments=(--terminal-graphics=text)
expect_shown option-text text
game_arguments=(--terminal-graphics blocks)
expect_shown option-wins blocks WARENWETTE_TERMINAL_GRAPHICS=text

# A value the game does not know is refused with the reason, before the terminal is taken.
game_arguments=()
pane_command=(env WARENWETTE_TERMINAL_GRAPHICS=sixel)
start_game unknown
if wait_for_file "$work/unknown/status"; then
    [ "$(cat "$work/unknown/status")" == 1 ] || fail "unknown value: status $(cat "$work/unknown/status")"
    tm capture-pane -p -t unknown | grep -q 'WARENWETTE_TERMINAL_GRAPHICS must be auto, pixels, blocks or text' ||
        fail "unknown value: the reason is not shown"
else
    fail "unknown value: the game did not end"
fi

tmux_finish "the terminal showed the game as the option and the variable chose"
