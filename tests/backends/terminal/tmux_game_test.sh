#!/usr/bin/env bash
# Plays warenwette in a real terminal, an 80 x 25 tmux pane without a display: compares what the
# pane shows with the replay's text frames for the same keys, plays the game on to its end, and
# checks that the terminal settings are as before after every way out (the end, the stop after
# Ctrl+C, SIGTERM, SIGINT, SIGHUP) and that a closed terminal ends the program.
# With a MODE, only the registration and the whole game are played, on another terminal:
#   vt100   no colours
#   xterm   eight colours
#   latin1  a Latin-1 locale (made with localedef in LOCALES) behind luit, which turns the
#           pane's UTF-8 into Latin-1 and back; the name typed holds an "ö"
# Usage: tmux_game_test.sh WARENWETTE WARENWETTE_REPLAY [MODE [LOCALES]]
set -u

game=$1
replay=$2
mode=${3:-}
locales=${4:-}

tmux_tools=faketime
game_arguments=()
game_term=tmux-256color
pane_command=()
umlaut=ü
case $mode in
    "") ;;
    vt100 | xterm) game_term=$mode ;;
    latin1)
        tmux_tools+=" luit localedef"
        umlaut=ö
        ;;
    *)
        echo "unknown mode $mode" >&2
        exit 2
        ;;
esac
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"

if [ "$mode" == latin1 ]; then
    # A private locale folder: nothing outside the build changes.
    mkdir -p "$locales"
    if [ ! -d "$locales/de_DE.ISO-8859-1" ] &&
        ! localedef -i de_DE -f ISO-8859-1 "$locales/de_DE.ISO-8859-1" 2> "$work/localedef.log"; then
        cat "$work/localedef.log"
        echo "FAIL: no Latin-1 locale (Debian's locales package has its sources)"
        exit 1
    fi
    pane_command=(luit -encoding ISO-8859-1 -- env "LOCPATH=$locales" LANG=de_DE.ISO-8859-1
        LC_ALL=de_DE.ISO-8859-1)
fi

# ---- The registration, key by key, against the replay's frames -------------------------------
# Name 1 is typed with a mistake and mended with Home, Right, Del, Ins and an umlaut (on other
# terminals, whose entries may lack those keys or not match what tmux sends, with the arrow keys
# in overwrite mode); name 2 is cleared with a lone Esc and typed again.
frames=$work/frames
if [ -z "$mode" ]; then
    mending=('{Home}{Right}{Del}{Ins}' Home Right DC IC)
else
    mending=('{Left}{Left}{Left}{Left}{Left}' Left Left Left Left Left)
fi
printf 'drei\n2\nJxrgen%s%s\nQuatsch{Esc}Bert\n' "${mending[0]}" "$umlaut" > "$work/script"
"$replay" --frames "$frames" "$work/script" > "$work/replay.out" 2>&1
if [ ! -e "$frames/0004.txt" ]; then
    fail "the replay wrote no registration frames"
    cat "$work/replay.out"
    exit 1
fi

# faketime's preloaded library must not stop a sanitizer build from starting.
start_game play env TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    faketime -f "2026-12-23 12:00:00"
wait_for_file "$work/play/pid" || fail "the game did not start"
keys() {
    tm send-keys -t play "$@"
}
expect_frame play "$frames/0001.txt"
keys -l drei
keys Enter
expect_frame play "$frames/0002.txt"
keys -l 2
keys Enter
expect_frame play "$frames/0003.txt"

# Resizing: a large pane shows every pixel (no text), a small one only asks for a larger window,
# and back at 80 x 25 the line entry stands as it was.
resize_and_back() {
    tm resize-window -t play -x 330 -y 104
    for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
        blocks=$(tm capture-pane -p -t play | grep -o '▀' | wc -l)
        [ "$blocks" -gt 500 ] && break
        sleep 0.1
    done
    [ "$blocks" -gt 500 ] || fail "a 330 x 104 pane does not show the pixels ($blocks half blocks)"
    tm capture-pane -p -t play | grep -q Spieler && fail "the full picture shows text cells"
    tm resize-window -t play -x 30 -y 10
    for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
        tm capture-pane -p -t play | grep -q '40 × 24' && break
        sleep 0.1
    done
    tm capture-pane -p -t play | grep -q '40 × 24' || fail "a 30 x 10 pane does not ask for 40 x 24"
    tm resize-window -t play -x 80 -y 25
}
[ -z "$mode" ] && resize_and_back
expect_frame play "$frames/0003.txt"
keys -l Jxrgen
keys "${mending[@]:1}"
keys -l "$umlaut"
keys Enter
expect_frame play "$frames/0004.txt"
# The pane as it is, picture characters and all: the blanks inside a text are blanks.
nameRow=$(grep 'ihr Name' "$frames/0004.txt" | sed 's/ *$//')
tm capture-pane -p -t play | grep -qF "$nameRow" || fail "the pane does not show \"$nameRow\""
# Esc and the next key read together are Alt with that key: Bert only once the Esc is taken.
pane_shows() { tm capture-pane -p -t play | grep -qF "$1"; }
pane_lacks() { ! pane_shows "$1"; }
keys -l Quatsch
wait_until pane_shows Quatsch || fail "the pane does not show the name typed"
keys Escape
wait_until pane_lacks Quatsch || fail "Esc does not clear the name typed"
keys -l Bert

# ---- On to the end, every wait against the replay -------------------------------------------
# The game in this pane reads a clock held at noon (faketime), so the replay with --clock 43200
# draws the same prizes and guesses. The keys for the rest of the game come from the replay
# itself: a guess at every line entry, "j" at every key wait, until the game ends. Then they are
# typed into the pane one wait at a time, each wait checked against its frame.
gameFrames=$work/game-frames
play_on_in_replay "$work/script" "$gameFrames"
keys Enter  # ends the second name: the game goes on to the stage
compared=4
# What the picture is drawn with, seen in the pane as it is, on the stage at the first guess.
check_picture() {
    local raw
    raw=$(tm capture-pane -p -t play)
    case $mode in
        vt100)
            { grep -q '░' <<< "$raw" && grep -q '▒' <<< "$raw"; } ||
                fail "without colours the stage's background and podiums are not shaded apart"
            ;;
        latin1)
            ! grep -q '[▀▄▌▐▖▗▘▙▚▛▜▝▞▟█░▒▓]' <<< "$raw" ||
                fail "the Latin-1 terminal got block characters"
            ;;
    esac
}
for ((waitNumber = 5; waitNumber <= lastWait; waitNumber++)); do
    expect_frame play "$(printf '%s/%04d.txt' "$gameFrames" "$waitNumber")" || break
    [ $waitNumber -eq 5 ] && check_picture
    compared=$waitNumber
    tm send-keys -t play -l "${keysAt[$waitNumber]}"
    [ "${keysAt[$waitNumber]}" == j ] || tm send-keys -t play Enter
done
echo "compared $compared waits with the replay"
grep -q "DAS RAD" "$gameFrames/"*.txt && echo "the game went as far as the wheel"
check_terminal_given_back play
if [ -n "$mode" ]; then
    grep -q "J${umlaut}rgen" "$frames/0004.txt" || fail "the typed $umlaut is not in the name"
    tmux_finish "the game played in tmux on $mode as the replay shows it"
fi

# ---- Ctrl+C in a line entry reaches the game as its key: the game stops itself --------------
stop_with_ctrl_c expect_frame

# ---- Signals from outside while the game waits -------------------------------------------------
for signal in TERM INT HUP; do
    start_game "sig$signal"
    wait_for_file "$work/sig$signal/pid"
    expect_frame "sig$signal" "$frames/0001.txt"
    kill -s "$signal" "$(cat "$work/sig$signal/pid")"
    check_terminal_given_back "sig$signal"
done

# ---- The terminal goes away: the game must end, not spin ---------------------------------------
start_game hangup
wait_for_file "$work/hangup/pid"
expect_frame hangup "$frames/0001.txt"
pid=$(cat "$work/hangup/pid")
tm kill-session -t hangup
for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2> /dev/null; then
    fail "the game goes on after its terminal closed"
    kill -s KILL "$pid"
fi

tmux_finish "the game played in tmux as the replay shows it, and gave the terminal back every time"
