#!/usr/bin/env python3
"""A game recorded in a real window under Xvfb, with the clock running: the registration and a
round are typed in the window, and at every wait the window shows exactly the frame that the
replay of the recording made so far ends with; --play shows it again to its last picture, until
the window is closed. Also: --fullscreen fills the screen.

usage: window_record_e2e.py WARENWETTE WARENWETTE_REPLAY
Exit 77 (skip) when Xvfb or its companions are missing, unless CI is set.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_e2e import (FAILURES, PATIENCE, TOOLS, WINDOW_KEYS, Display, Failure,  # noqa: E402
                        Game, differing_pixels, picture_from_frame, program_and_replay, report)

# The registration, one line entry at a time: the count and two names.
REGISTRATION = [WINDOW_KEYS[:2], WINDOW_KEYS[2:], ["B", "e", "r", "t", "Return"]]
# Guesses typed at the round's line entries, until the round's first wait for "j".
# (low, so that no guess is over the price and the round is not played again)
GUESSES = ["2", "1"]


def replay_so_far(replay, recording, directory):
    """(number, kind) of the last wait in the replay of the recording as it stands, and the
    folder of its frames."""
    frames = os.path.join(directory, "frames-%d" % len(os.listdir(directory)))
    result = subprocess.run([replay, "--frames", frames, recording], capture_output=True,
                            timeout=20)
    waits = [line.split() for line in result.stdout.decode().splitlines()
             if not line.startswith("end ")]
    if result.returncode not in (0, 3) or not waits:
        raise Failure("replay of the recording: status %d, %s"
                      % (result.returncode, result.stderr.decode()))
    return int(waits[-1][0]), waits[-1][1], frames


def play_recorded(display, program, replay, directory):
    recording = os.path.join(directory, "game.txt")
    game = Game(display, program, ["--record", recording])
    try:
        compared = 0
        kind = "line"
        guesses = iter(GUESSES * 10)
        while kind == "line":
            # The recording is written as the game goes: replay it until it reaches the next
            # wait (with every clock reading before it) and its frame is what the window shows.
            deadline = time.monotonic() + PATIENCE
            while True:
                number, kind, frames = replay_so_far(replay, recording, directory)
                if number > compared:
                    expected = picture_from_frame(os.path.join(frames, "%04d.png" % number))
                    count, first = differing_pixels(game.screenshot(), expected)
                    if count == 0:
                        break
                if time.monotonic() > deadline:
                    raise Failure("the window does not show wait %d of the recording (%s)"
                                  % (compared + 1, "no such wait" if number <= compared else
                                     "%d pixels differ, the first at %s" % (count, first)))
                time.sleep(0.2)
            compared = number
            if compared <= len(REGISTRATION):
                game.keys(REGISTRATION[compared - 1])
            elif kind == "line":
                game.keys(list(next(guesses)) + ["Return"])
        game.ask_to_close()
        game.exit_status("closing the recorded game")
        number, _, frames = replay_so_far(replay, recording, directory)
        if number != compared:
            raise Failure("the finished recording replays to wait %d, not %d" % (number, compared))
        print("ok: %d waits of the recorded game equal the window" % compared)
    finally:
        game.kill()
    # Shown again, the recording stops on its last picture until the window is closed.
    game = Game(display, program, ["--play", recording, "--speed", "3"])
    try:
        game.wait_for_picture(picture_from_frame(os.path.join(frames, "end.png")),
                              "the end of the recording shown again")
        game.ask_to_close()
        game.exit_status("closing the window of the recording shown again")
        print("ok: --play shows the recording to its end, and closing the window ends it")
    finally:
        game.kill()


def start_window_manager(display):
    """Openbox on the display: fullscreen is the window manager's to grant."""
    manager = subprocess.Popen(["openbox"], env=display.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + PATIENCE
    while b"window id" not in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=display.env,
            capture_output=True).stdout:
        if time.monotonic() > deadline:
            manager.kill()
            raise Failure("openbox does not start")
        time.sleep(0.1)
    return manager


def fullscreen(display, program, replay, directory):
    script = os.path.join(directory, "nothing.txt")
    open(script, "w").close()
    number, _, frames = replay_so_far(replay, script, directory)
    manager = start_window_manager(display)
    game = Game(display, program, ["--fullscreen"])
    try:
        deadline = time.monotonic() + PATIENCE
        while game.size() != (1280, 1024):
            if time.monotonic() > deadline:
                raise Failure("--fullscreen: the window is %dx%d" % game.size())
            time.sleep(0.1)
        game.wait_for_picture(picture_from_frame(os.path.join(frames, "%04d.png" % number)),
                              "the count prompt in fullscreen")
        game.ask_to_close()
        game.exit_status("closing the fullscreen window")
        print("ok: --fullscreen fills the screen")
    finally:
        game.kill()
        manager.terminate()
        manager.wait(timeout=5)


def main():
    program, replay = program_and_replay(__doc__, TOOLS + ["openbox", "xprop"])
    with tempfile.TemporaryDirectory() as directory:
        display = None
        try:
            display = Display()
            play_recorded(display, program, replay, directory)
            fullscreen(display, program, replay, directory)
        except FAILURES as error:
            return report(error)
        finally:
            if display:
                display.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
