#!/usr/bin/env bash
# Pastes 100,000 characters into a name in a real terminal (an 80 x 25 tmux pane): the game takes
# the burst, shows the line as the replay draws it for the same keys (its first 255 characters,
# ending in the marker), beeps for the refused rest once per burst rather than once per key, and
# stores the name that the stage then shows.
# Usage: tmux_paste_test.sh WARENWETTE WARENWETTE_REPLAY
set -u

game=$1
replay=$2

game_arguments=()
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"

# 251 letters, the marker as characters 252 to 255 (on the line's last row), and then the rest
# of 100,000 that the full line refuses.
marker=ENDE
{
    for _ in $(seq 20); do printf 'abcdefghijklmnopqrstuvwx'; done | head -c 251
    printf '%s' "$marker"
    head -c $((100000 - 255)) /dev/zero | tr '\0' y
} > "$work/paste.txt"
[ "$(wc -c < "$work/paste.txt")" -eq 100000 ] || fail "the paste is not 100,000 characters"

# The replay's frames for the same keys: the pasted line, and the stage after Enter.
{ printf '1\n'; cat "$work/paste.txt"; } > "$work/pasted"
{ cat "$work/pasted"; printf '\n'; } > "$work/entered"
for script in pasted entered; do
    "$replay" --frames "$work/$script-frames" "$work/$script" > "$work/$script.out" 2>&1
done
[ -e "$work/pasted-frames/end.txt" ] || fail "the replay wrote no frames: $(cat "$work/pasted.out")"
grep -q "$marker" "$work/pasted-frames/end.txt" || fail "the replay's line does not end in $marker"
grep -q "^[a-x]*$marker *\$" "$work/entered-frames/0003.txt" || fail "the replay's stage lacks the name"

start_game paste
wait_for_file "$work/paste/pid" || fail "the game did not start"
expect_frame paste "$work/pasted-frames/0001.txt"
type_line paste 1
expect_frame paste "$work/pasted-frames/0002.txt"

tm pipe-pane -o -t paste "cat > '$work/pane-output'"
tm load-buffer -b name "$work/paste.txt"
tm paste-buffer -b name -t paste
# A sanitizer build on a busy machine takes its time over 100,000 keys: wait up to a minute.
want=$(frame_text "$work/pasted-frames/end.txt")
for _ in $(seq 600); do
    [ "$(pane_text paste)" == "$want" ] && break
    sleep 0.1
done
expect_frame paste "$work/pasted-frames/end.txt"
tm capture-pane -p -t paste | grep -q "$marker" || fail "the pane does not show the name's end"
tm pipe-pane -t paste
# One beep per burst that the terminal delivers (a few dozen reads), not 99,745.
bells=$(tr -dc '\a' < "$work/pane-output" | wc -c)
[ "$bells" -lt 1000 ] || fail "$bells beeps for one paste"

# The stored name opens the first guess's prompt on the stage; the prize that follows it is
# drawn from the clock, which here is the machine's own, so the comparison stops before it.
tm send-keys -t paste Enter
stage_text() { "$@" | head -n 10 | sed '10s/\(Preis von:\).*/\1/'; }
want=$(stage_text frame_text "$work/entered-frames/0003.txt")
for ((deadline = SECONDS + patience; SECONDS < deadline; )); do
    got=$(stage_text pane_text paste)
    [ "$got" == "$want" ] && break
    sleep 0.1
done
[ "$got" == "$want" ] || fail "the stage does not show the stored name: $got"

tmux_finish "the paste of 100,000 characters shows as the replay draws it, beeps: $bells"
