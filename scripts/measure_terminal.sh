#!/usr/bin/env bash
# Measures the terminal backend in a real terminal (a tmux pane): the bytes the game writes for
# its first picture, for one character typed into a line entry and for each wheel flash, and the
# CPU it uses while it waits for a key. Plays one game with four players, so the wheel is reached;
# in a pane larger than 80 x 25 the moves are chosen at 80 x 25 and the count typed and the wheel
# are measured at the size asked for. Then the first picture and one typed character once more on
# each kind of terminal the compact picture serves: 256 colours, 8 colours (xterm), none (vt100)
# and a Latin-1 locale (behind luit, with a locale made by localedef; skipped without them). The
# picture in pixels is measured by scripts/measure_pixels.py.
# Usage: scripts/measure_terminal.sh [WARENWETTE] [COLUMNS LINES]
#   WARENWETTE defaults to build/app/warenwette; the pane is 80 x 25 unless given.
set -eu

game=${1:-build/app/warenwette}
columns=${2:-80}
lines=${3:-25}
command -v tmux > /dev/null || {
    echo "tmux is needed" >&2
    exit 1
}
[ -x "$game" ] || {
    echo "no program at $game" >&2
    exit 1
}
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")

export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d)
socket="warenwette-measure-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2> /dev/null; rm -rf "$work"' EXIT

cat > "$work/run.sh" << EOF
sh -c 'echo \$\$ > "$work/pid"; exec "$game"'
echo \$? > "$work/status"
exec sleep 1000
EOF
# The pane starts a shell that waits until the output is piped, so the first picture is counted.
tm new-session -d -s m -x "$columns" -y "$lines" "sleep 0.5; env TERM=tmux-256color sh '$work/run.sh'"
tm pipe-pane -O -t m "cat > '$work/output'"

output=$work/output
size() { stat -c %s "$output" 2> /dev/null || echo 0; }
# Waits until the game has written nothing for 0.3 s.
settle() {
    local before
    while :; do
        before=$(size)
        sleep 0.3
        [ "$(size)" == "$before" ] && return
    done
}
cursor_shown() { [ "$(tm display-message -p -t m '#{cursor_flag}')" == "1" ]; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

while [ ! -e "$work/pid" ]; do sleep 0.1; done
pid=$(cat "$work/pid")
settle
first=$(size)

# The first line entry is the count of players: the typed character is measured there.
before=$(size)
tm send-keys -t m -l 4
settle
typed=$(($(size) - before))
tm send-keys -t m Enter
# The moves are chosen by what the compact picture shows; a larger pane is given back for the
# wheel, which has only key waits.
large=0
if [ "$columns" -gt 80 ] || [ "$lines" -gt 25 ]; then
    large=1
    tm resize-window -t m -x 80 -y 25
fi
for name in Anna Bert Cleo Dora; do
    settle
    tm send-keys -t m -l "$name"
    tm send-keys -t m Enter
done

waitCpu=""
guess=0
for _ in $(seq 500); do
    [ -e "$work/status" ] && break
    settle
    [ -e "$work/status" ] && break
    if [ $large == 1 ] && tm capture-pane -p -t m | grep -q "DAS RAD"; then
        tm resize-window -t m -x "$columns" -y "$lines"
        large=2
        settle
    fi
    if [ $large != 2 ] && cursor_shown; then
        # Distinct small guesses: never all too high, and a human always wins round one.
        tm send-keys -t m -l "$((guess % 4))"
        tm send-keys -t m Enter
        guess=$((guess + 1))
    else
        if [ -z "$waitCpu" ]; then
            ticks=$(cpu_ticks "$pid")
            sleep 3
            waitCpu=$(awk -v t=$(($(cpu_ticks "$pid") - ticks)) -v hz="$(getconf CLK_TCK)" \
                'BEGIN { printf "%.2f", 100 * t / hz / 3 }')
        fi
        tm send-keys -t m -l j
    fi
done

echo "pane:                            ${columns} x ${lines}"
echo "first picture:                   ${first} bytes"
echo "one typed character:             ${typed:-?} bytes"
echo "CPU while waiting for a key:     ${waitCpu:-?} % of one core"
# A flash is everything between the synchronized-output brackets around it.
grep -obaP '\x1b\[\?2026[hl]' "$work/output" | awk -F: '
    /h$/ { start = $1 + 8 }
    /l$/ && start { size = $1 - start; n++; total += size;
                    if (size > max) max = size; if (!min || size < min) min = size; start = 0 }
    END { if (n) printf "wheel flashes:                   %d, bytes each %d..%d, %.0f on average\n",
                        n, min, max, total / n;
          else print "wheel flashes:                   none seen" }'
echo "whole game:                      $(size) bytes"

# ---- The compact picture on each kind of terminal ---------------------------------------------
# Starts the game in an 80 x 25 pane on this TERM, behind the given command, and counts what it
# writes for the title and for one typed character.
measure_kind() {
    local name=$1 term=$2 dir=$work/kind-$1
    shift 2
    mkdir -p "$dir"
    output=$dir/output
    local prefix=""
    [ $# -gt 0 ] && prefix=$(printf '%q ' "$@")
    tm new-session -d -s "$name" -x 80 -y 25 "sleep 0.5; $prefix env TERM=$term '$game'; sleep 100"
    [ $# -gt 0 ] || tm pipe-pane -O -t "$name" "cat > '$output'"
    sleep 0.6
    settle
    local title typedBytes
    title=$(size)
    tm send-keys -t "$name" -l 4
    settle
    typedBytes=$(($(size) - title))
    printf '%-32s %6d bytes, one typed character %d bytes\n' "$name:" "$title" "$typedBytes"
    tm kill-session -t "$name"
}
echo "first picture on each terminal (80 x 25):"
measure_kind "256 colours (tmux-256color)" tmux-256color
measure_kind "8 colours (xterm)" xterm
measure_kind "no colours (vt100)" vt100
if command -v luit > /dev/null && command -v localedef > /dev/null &&
    localedef -i de_DE -f ISO-8859-1 "$work/de_DE.ISO-8859-1" 2> /dev/null; then
    # luit logs the bytes the game writes, before it turns them into UTF-8 for tmux.
    measure_kind "Latin-1 (luit, tmux-256color)" tmux-256color luit -encoding ISO-8859-1 \
        -olog "$work/kind-Latin-1 (luit, tmux-256color)/output" -- \
        env "LOCPATH=$work" LANG=de_DE.ISO-8859-1 LC_ALL=de_DE.ISO-8859-1
else
    echo "Latin-1:                          not measured (needs luit and localedef)"
fi
