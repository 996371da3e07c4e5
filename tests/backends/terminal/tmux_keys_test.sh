#!/usr/bin/env bash
# Types "§" and "¶" into a name in a real terminal (a tmux pane, UTF-8): they are the glyphs 21
# and 20 of Ctrl+U and Ctrl+T, and must be typed, while Ctrl+U itself still clears the line. The
# pane must show the replay's frame for the same keys.
# Usage: tmux_keys_test.sh WARENWETTE WARENWETTE_REPLAY
set -u

game=$1
replay=$2

game_arguments=()
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"

frames=$work/frames
printf '2\nxy{Ctrl+U}Kai \xc2\xa7\xc2\xb6\n' > "$work/script"
"$replay" --frames "$frames" "$work/script" > "$work/replay.out" 2>&1
if [ ! -e "$frames/0003.txt" ]; then
    fail "the replay wrote no registration frames"
    cat "$work/replay.out"
    exit 1
fi
grep -q '? Kai §¶' "$frames/0003.txt" || fail "the replay's frame lacks the name with § and ¶"

start_game keys
wait_for_file "$work/keys/pid" || fail "the game did not start"
expect_frame keys "$frames/0001.txt"
type_line keys 2
expect_frame keys "$frames/0002.txt"
tm send-keys -t keys -l xy
tm send-keys -t keys C-u
type_line keys 'Kai §¶'
expect_frame keys "$frames/0003.txt"

tmux_finish "the pane shows § and ¶ as typed, and Ctrl+U cleared the line"
