#!/usr/bin/env bash
# Plays warenwette in the default size of most terminal windows, an 80 x 24 tmux pane: the 24
# rows shown are 24 rows in a row of the replay's frame at every wait of a whole game; Ctrl+C in
# a line entry stops the game and gives the terminal back; and what is typed while the pane is
# too small to play reaches the game.
# Usage: tmux_small_test.sh WARENWETTE WARENWETTE_REPLAY
set -u

game=$1
replay=$2
tmux_tools=faketime
game_arguments=()
pane_size="80 24"
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"

# Waits until the pane's 24 lines show 24 rows in a row of the frame: 1 to 24, or 2 to 25.
expect_rows() {
    local session=$1 frame=$2 want got upper lower deadline
    want=$(frame_text "$frame")
    upper=$(head -n 24 <<< "$want")
    lower=$(tail -n 24 <<< "$want")
    for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
        got=$(pane_text "$session" | head -n 24)
        [ "$got" == "$upper" ] || [ "$got" == "$lower" ] && return 0
        sleep 0.1
    done
    fail "the pane does not show 24 rows of frame $(basename "$frame")"
    diff <(printf '%s\n' "$upper") <(printf '%s\n' "$got") | sed 's/^/    /'
    return 1
}

# ---- A whole game, every wait against the replay ---------------------------------------------
# The keys come from the replay itself: a guess at every line entry, "j" at every key wait.
script=$work/script
printf '2\nAnna\nBert\n' > "$script"
frames=$work/frames
play_on_in_replay "$script" "$frames"
keysAt[1]=2 keysAt[2]=Anna keysAt[3]=Bert

start_game play env TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    faketime -f "2026-12-23 12:00:00"
wait_for_file "$work/play/pid" || fail "the game did not start"
compared=0
# From the stage on, rows 1 and 25 both hold the stage's frame: an arrow beside the picture's
# edge says which one is left out.
row_left_out_marked() {
    local pane first last
    pane=$(tm capture-pane -p -t play)
    first=$(head -n 1 <<< "$pane")
    last=$(tail -n 1 <<< "$pane")
    [ "${first:60}" == "▲" ] || [ "${last:60}" == "▼" ]
}
for ((waitNumber = 1; waitNumber <= lastWait; waitNumber++)); do
    expect_rows play "$(printf '%s/%04d.txt' "$frames" "$waitNumber")" || break
    if [ "$waitNumber" -eq 4 ] && ! row_left_out_marked; then
        fail "no arrow beside the picture where a row with the stage in it is left out"
        tm capture-pane -p -t play | sed -n '1p;$p' | cat -A | sed 's/^/    /'
    fi
    compared=$waitNumber
    tm send-keys -t play -l "${keysAt[$waitNumber]}"
    [ "${keysAt[$waitNumber]}" == j ] || tm send-keys -t play Enter
done
echo "compared $compared of $lastWait waits with the replay"
[ "$compared" -eq "$lastWait" ] || fail "the game was not played to its end"
check_terminal_given_back play

# ---- Ctrl+C in the count's line entry: the game stops itself, the terminal is as before ------
stop_with_ctrl_c expect_rows

# ---- Keys typed while the pane is too small to play reach the game ---------------------------
start_game small
wait_for_file "$work/small/pid"
expect_rows small "$frames/0001.txt"
tm resize-window -t small -x 30 -y 10
wait_until eval 'tm capture-pane -p -t small | grep -q "40 × 24"' ||
    fail "a 30 x 10 pane does not ask for 40 x 24"
tm send-keys -t small -l 2
tm send-keys -t small Enter
tm send-keys -t small -l Anna
tm resize-window -t small -x 80 -y 24
tm send-keys -t small Enter
expect_rows small "$frames/0003.txt" ||
    fail "the count and the name typed in a pane too small did not reach the game"
kill -s TERM "$(cat "$work/small/pid")"
check_terminal_given_back small

tmux_finish "ok: the game played in an 80 x 24 pane, stopped on Ctrl+C, and took the keys typed in a pane too small"
