#!/usr/bin/env bash
# Records games played for real in an 80 x 25 tmux pane, with the clock running: at every wait
# the pane must show the last frame of the replay of the recording made so far, and the whole
# recording replays to the game's end. A game ended by SIGTERM in a round leaves a recording that
# replays up to that moment, and so does a game with a host's prizes after the list is deleted,
# in the replay and in --play. Then --play shows the recorded game in the pane, wait by wait in
# order, and ends with status 0; a recording cut short stays on its last picture until Esc.
# Usage: tmux_record_test.sh WARENWETTE WARENWETTE_REPLAY
set -u

game=$1
replay=$2

# shellcheck source=../backends/terminal/tmux_lib.sh
source "$(dirname "$0")/../backends/terminal/tmux_lib.sh"

# Replays the recording as it stands into a new frames folder; sets last_wait (0 for none),
# last_kind (line, key) and frames, and returns the replay's status.
replay_recording() {
    frames=$work/frames-$((++replays))
    "$replay" --frames "$frames" "$1" > "$frames.list" 2> "$frames.err"
    local status=$? last
    last=$(grep -v '^end ' "$frames.list" | tail -n 1)
    last_wait=0
    last_kind=${last#* }
    [ -n "$last" ] && last_wait=$((10#${last%% *}))
    return $status
}
replays=0

# Waits until the replay of the recording reaches a wait after wait $2, with every clock reading
# before it, and the pane shows that wait's frame; or until the recording holds the whole game
# (returns 2).
expect_recorded_wait() {
    local session=$1 after=$2 recording=$3
    for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
        replay_recording "$recording" && return 2
        if [ "$last_wait" -gt "$after" ] &&
            [ "$(pane_text "$session")" == "$(frame_text "$(printf '%s/%04d.txt' "$frames" "$last_wait")")" ]; then
            return 0
        fi
        sleep 0.1
    done
    fail "$session: the pane does not show wait $((after + 1)) of the recording (the replay of the recording ends at wait $last_wait)"
    cat "$frames.err"
    if [ "$last_wait" -gt "$after" ]; then
        diff <(frame_text "$(printf '%s/%04d.txt' "$frames" "$last_wait")") \
            <(pane_text "$session") | sed 's/^/    /'
    else
        echo "    the recording ends: $(tail -c 120 "$recording")"
        pane_text "$session" | sed 's/^/    | /'
    fi
    return 1
}

# ---- A whole game, recorded ------------------------------------------------------------------
# The real clock draws the prizes, and a round whose guesses are all too high is played again:
# the guesses come round to 3, below the cheapest prize, so that every round ends.
answers=(2 Anna Bert 120 35 180 64 99 150 3 42 170 88)
recording=$work/whole.txt
game_arguments=(--terminal --record "$recording")
start_game whole
wait_for_file "$work/whole/pid" || fail "the game did not start"
compared=0
turn=0
typed=()
while [ $compared -lt 400 ]; do
    expect_recorded_wait whole $compared "$recording" || break
    compared=$last_wait
    if [ "$last_kind" == line ]; then
        if [ $turn -lt 3 ]; then answer=${answers[$turn]}; else
            answer=${answers[$((3 + (turn - 3) % (${#answers[@]} - 3)))]}; fi
        turn=$((turn + 1))
        type_line whole "$answer"
        typed+=("$answer"$'\n')
    else
        tm send-keys -t whole -l j
        typed+=(j)
    fi
done
check_terminal_given_back whole
replay_recording "$recording"
status=$?
[ $status -eq 0 ] || fail "the whole recording replays with status $status: $(cat "$frames.err")"
[ "$last_wait" -eq "$compared" ] ||
    fail "the whole recording replays to wait $last_wait, the pane showed $compared"
grep -q "DAS RAD" "$frames/"*.txt || echo "(the game ended before the wheel)"
grep -q '{Clock ' "$recording" || fail "the recording holds no clock reading"
echo "compared $compared waits of the recorded game with its replay"
whole_frames=$frames

# ---- SIGTERM in the first round ----------------------------------------------------------------
cut=$work/cut.txt
game_arguments=(--terminal --record "$cut")
start_game cut
wait_for_file "$work/cut/pid"
expect_recorded_wait cut 0 "$cut"
type_line cut 1
expect_recorded_wait cut 1 "$cut"
type_line cut Anna
expect_recorded_wait cut 2 "$cut"  # the first guess
tm send-keys -t cut -l 12
for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
    grep -Eq '1(\{Pause [0-9.]+\})?2$' "$cut" && break
    sleep 0.1
done
kill -s TERM "$(cat "$work/cut/pid")"
check_terminal_given_back cut
replay_recording "$cut"
status=$?
[ $status -eq 3 ] || fail "the cut recording replays with status $status, not 3"
[ "$last_wait" -eq 3 ] || fail "the cut recording replays to wait $last_wait, not 3"
# The typed line follows "? " wherever the prize's length puts it: on the prompt's row, wrapped
# after its first character, or on the next row when "? " fills the prompt's row.
awk '{ printf "%-40s", $0 }' "$frames/end.txt" | grep -Eq '\? *12 ' ||
    fail "the cut recording's end lacks the typed 12: $(tail -c 80 "$cut")$(cat "$frames/end.txt")"
cut_frames=$frames

# ---- A host's prizes: recorded, the list deleted, the recording replays alone ---------------------
# The list as Excel saves it (Windows-1252, ';', CRLF); once the game has started it is gone, and
# the replay of the recording shows every wait as the pane did, the prize and its price too.
list=$work/liste.csv
printf 'Name;Preis\r\n"Kaffee; 500 g";6\r\nK\xe4se;4\r\nSofa;1.299,- \x80\r\n' > "$list"
own=$work/own.txt
game_arguments=(--terminal --prizes "$list" --record "$own")
start_game own
wait_for_file "$work/own/pid"
expect_recorded_wait own 0 "$own"
rm "$list"
type_line own 1
expect_recorded_wait own 1 "$own"
type_line own Anna
expect_recorded_wait own 2 "$own"  # the first guess, for a prize of the list
pane_text own | grep -Eq 'Kaffee; 500 g|Käse|Sofa' || fail "the prompt names no prize of the list"
type_line own 0
expect_recorded_wait own 3 "$own"  # after the reveal: a guess of 0 is never too high
pane_text own | grep -Eq 'Wahrenwert beträgt: +(6|4|1299) ' || fail "the reveal shows no price of the list"
kill -s TERM "$(cat "$work/own/pid")"
check_terminal_given_back own
grep -q '^{Prize "Kaffee; 500 g";6}{Prize Käse;4}{Prize Sofa;1299}' "$own" ||
    fail "the recording does not begin with the list: $(head -c 120 "$own")"
replay_recording "$own"
# --play shows it with its prizes, without the list, to its last picture.
game_arguments=(--terminal --play "$own")
start_game playown
expect_frame playown "$frames/end.txt"
tm send-keys -t playown Escape
check_terminal_given_back playown

# ---- --play: the recorded game, twice as fast ----------------------------------------------------
# The recording with the pause before the first key of each answer twice as long at twice the
# speed as it was when recorded, and 2.4 s more, so that every wait shows long enough for the
# pane to be read. A pause counts from the key before, so it holds the wheel's spin before the
# wait: a spin's drawing does not speed up (on a loaded machine it may take longer than it did
# when recorded), and a pause halved would leave its wait no time.
speed=2
paced=$work/paced.txt
python3 - "$recording" "$paced" "$speed" "${typed[@]}" << 'PYTHON'
import re, sys
recording, paced, speed, answers = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
starts, at = set(), 0
for answer in answers:
    starts.add(at)
    at += len(answer)
out, key, pause = [], 0, 0
for clock, seconds, key_text in re.findall(
        r"(\{Clock [^}]*\})|\{Pause ([0-9.]+)\}|(\{\{|\{[^}]*\}|.|\n)",
        open(recording, encoding="utf-8").read(), re.S):
    if clock:
        out.append(clock)
    elif seconds:
        pause += float(seconds)
    else:
        if key in starts:
            pause = 2 * pause * speed + 2.4
        out.append("{Pause %.2f}%s" % (pause, key_text))
        key, pause = key + 1, 0
open(paced, "w", encoding="utf-8").write("".join(out))
PYTHON
replay_recording "$paced"
[ "$last_wait" -eq "$compared" ] || fail "the paced recording replays to wait $last_wait"
game_arguments=(--terminal --play "$paced" --speed "$speed")
start_game play
for ((wait = 1; wait <= compared; wait++)); do
    expect_frame play "$(printf '%s/%04d.txt' "$whole_frames" "$wait")" || break
done
check_terminal_given_back play

# ---- --play of the cut recording: its last picture stays until Esc ----------------------------
game_arguments=(--terminal --play "$cut")
start_game playcut
expect_frame playcut "$cut_frames/end.txt"
sleep 0.5
[ -e "$work/playcut/status" ] && fail "the cut recording's showing ended by itself"
tm send-keys -t playcut Escape
check_terminal_given_back playcut

tmux_finish "recorded games replay as the pane showed them, and --play shows them again"
