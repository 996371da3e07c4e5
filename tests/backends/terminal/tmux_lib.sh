#!/usr/bin/env bash
# Sourced by the tests that play warenwette in a real terminal: a private tmux server, games
# started in 80 x 25 panes without a display, and the pane's text compared with the replay's
# text frames. The sourcing script sets game (the program) and the tools it needs beyond tmux
# in tmux_tools, and ends with tmux_finish. It may set game_term (the pane's TERM) and
# pane_command (what the pane starts the game's shell behind, such as luit).

for tool in tmux ${tmux_tools:-}; do
    if ! command -v "$tool" > /dev/null; then
        if [ -n "${CI:-}" ]; then
            echo "FAIL: $tool is not installed"
            exit 1
        fi
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d)
socket="warenwette-test-$$"
failures=0
[ -n "${pane_command+set}" ] || pane_command=()

# How long a wait may take on a loaded machine; each wait ends as soon as what it waits for holds.
patience=60

tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Starts the game in a new session of pane_size (80 x 25 unless set), behind the command given
# after the session's name, with the arguments in the array game_arguments; the pane notes the game's pid, its exit status
# and the terminal settings before and after.
start_game() {
    local name=$1 dir=$work/$1
    shift
    local wrapper="" arguments=""
    [ $# -gt 0 ] && wrapper=$(printf '%q ' "$@")
    [ ${#game_arguments[@]} -gt 0 ] && arguments=$(printf ' %q' "${game_arguments[@]}")
    mkdir -p "$dir"
    cat > "$dir/run.sh" << EOF
stty -g > "$dir/before"
sh -c 'echo \$\$ > "$dir/pid"; exec $wrapper "$game"$arguments'
echo \$? > "$dir/status.tmp"
stty -g > "$dir/after"
mv "$dir/status.tmp" "$dir/status"
exec sleep 1000
EOF
    local prefix=""
    [ ${#pane_command[@]} -gt 0 ] && prefix=$(printf '%q ' "${pane_command[@]}")
    local width height
    read -r width height <<< "${pane_size:-80 25}"
    tm new-session -d -s "$name" -x "$width" -y "$height" \
        "$prefix env TERM=${game_term:-tmux-256color} sh '$dir/run.sh'"
}

# Types a line into the game in the session: the text as it is, then Enter.
type_line() {
    tm send-keys -t "$1" -l "$2"
    tm send-keys -t "$1" Enter
}

# The compact picture's 40 x 25 area of the pane (at line and column, counted from 0, when given;
# else where an 80 x 25 pane shows it), with the picture's block and shade characters as blanks
# (the replay's frames show text only).
pane_text() {
    local line i=0 pad top=${2:-0} left=${3:-20} skipped=0
    pad=$(printf '%*s' $((left + 40)) '')
    while IFS= read -r line && [ $i -lt 25 ]; do
        if [ $skipped -lt "$top" ]; then
            skipped=$((skipped + 1))
            continue
        fi
        line="${line}${pad}"
        line="${line:left:40}"
        printf '%s\n' "${line//[▀▄▌▐▖▗▘▙▚▛▜▝▞▟█░▒▓]/ }"
        i=$((i + 1))
    done < <(tm capture-pane -p -t "$1")
    while [ $i -lt 25 ]; do
        printf '%40s\n' ''
        i=$((i + 1))
    done
}

frame_text() {
    local line pad
    pad=$(printf '%40s' '')
    while IFS= read -r line; do
        line="${line}${pad}"
        printf '%s\n' "${line:0:40}"
    done < "$1"
}

# Waits until the pane shows the frame's text (at line and column, when given, as pane_text).
expect_frame() {
    local session=$1 frame=$2 want got
    want=$(frame_text "$frame")
    local deadline
    for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
        got=$(pane_text "$session" "${3:-0}" "${4:-20}")
        [ "$got" == "$want" ] && return 0
        sleep 0.1
    done
    fail "the pane does not show frame $(basename "$frame")"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | sed 's/^/    /'
    return 1
}

# Waits until the command given succeeds.
wait_until() {
    local deadline
    for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

wait_for_file() {
    wait_until test -e "$1"
}

check_terminal_given_back() {
    local dir=$work/$1
    if ! wait_for_file "$dir/status"; then
        fail "$1: the game did not end"
        return
    fi
    [ "$(cat "$dir/status")" == "0" ] || fail "$1: exit status $(cat "$dir/status")"
    [ "$(cat "$dir/before")" == "$(cat "$dir/after")" ] ||
        fail "$1: terminal settings changed: $(cat "$dir/before") -> $(cat "$dir/after")"
}

# Plays the game on in the replay from the script, its clock held at noon as faketime holds the
# pane's (so that both draw the same prizes and guesses), a guess at every line entry and "j" at
# every key wait, each appended to the script, until the game ends: keysAt[wait] is what was
# typed at each of those waits, lastWait the number of waits, and the game's frames are in the
# folder named.
declare -A keysAt
play_on_in_replay() {
    local script=$1 frames=$2 turn status last waitNumber
    local guesses=(120 35 180 64 99 150 7 42 170 88)
    for ((turn = 0; turn < 400; turn++)); do
        rm -rf "$frames"
        "$replay" --clock 43200 --frames "$frames" "$script" > "$work/game.list" 2> /dev/null
        status=$?
        [ $status -eq 0 ] && break
        last=$(grep -v '^end ' "$work/game.list" | tail -n 1)
        if [ $status -ne 3 ] || [ -z "$last" ]; then
            fail "the replay cannot play the game on (status $status)"
            break
        fi
        waitNumber=$((10#${last%% *}))
        if [ "${last#* }" == line ]; then
            keysAt[$waitNumber]=${guesses[$((turn % ${#guesses[@]}))]}
            printf '%s\n' "${keysAt[$waitNumber]}" >> "$script"
        else
            keysAt[$waitNumber]=j
            printf 'j' >> "$script"
        fi
    done
    lastWait=$(grep -c -v '^end ' "$work/game.list")
}

# Ctrl+C in the count's line entry reaches the game as its key: the game stops itself, and after
# a key the terminal is as before. The command given (expect_frame or the like) waits for a
# frame in the session.
stop_with_ctrl_c() {
    local expect=$1 frames=$work/ctrlc-frames
    printf '12{Ctrl+C}' > "$work/ctrlc-script"
    "$replay" --frames "$frames" "$work/ctrlc-script" > /dev/null 2>&1
    start_game ctrlc
    wait_for_file "$work/ctrlc/pid"
    "$expect" ctrlc "$frames/0001.txt"
    tm send-keys -t ctrlc -l 12
    tm send-keys -t ctrlc C-c
    "$expect" ctrlc "$frames/0002.txt"
    sleep 1  # keys typed during the stop's pause are dropped
    tm send-keys -t ctrlc -l x
    check_terminal_given_back ctrlc
}

# Reports the failures and ends the test.
tmux_finish() {
    if [ $failures -gt 0 ]; then
        echo "$failures failed"
        exit 1
    fi
    echo "$1"
    exit 0
}
