#!/usr/bin/env python3
"""Measures the bytes the game writes for the picture in pixels, in the terminals the tests play
a whole game in under a private Xvfb: xterm with sixel (100 x 40 cells of 10 x 20) and kitty
with its graphics protocol (1000 x 800 screen pixels). script(1) logs every byte the game
writes; the game is played as the tests play it, each wait awaited in a screenshot. Reported:
the first picture, one typed character (the count of players), the whole game, and the largest
synchronized update (a wheel flash).

usage: scripts/measure_pixels.py [BUILD]     BUILD defaults to build
Needs what the tests terminal_xterm_pixels and terminal_kitty_pixels need, and script(1).
Prints its findings; judges nothing.
"""

import os
import re
import shutil
import signal
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "backends", "terminal"))
import kitty_pixels_test  # noqa: E402
import xterm_pixels_test as pixels  # noqa: E402
from xterm_pixels_test import window_e2e  # noqa: E402

# Either form of the brackets: xterm's private mode, or the terminfo entry's (kitty's).
SYNCHRONIZED = re.compile(rb"(?:\x1b\[\?2026h|\x1bP=1s\x1b\\)(.*?)(?:\x1b\[\?2026l|\x1bP=2s\x1b\\)",
                          re.S)


class Log:
    """What script(1) wrote down of the game's output, without its own first and last line."""

    def __init__(self, path):
        self.path = path

    def data(self):
        try:
            with open(self.path, "rb") as file:
                data = file.read()
        except FileNotFoundError:
            return b""
        if data.startswith(b"Script started"):
            data = data[data.find(b"\n") + 1:]
        done = data.rfind(b"\nScript done")
        return data[:done + 1] if done >= 0 else data

    def size(self):
        return len(self.data())

    def settle(self):
        """The size once the game has written nothing for 0.3 s."""
        while True:
            before = self.size()
            time.sleep(0.3)
            if self.size() == before:
                return before


def logged_program(directory, program, log):
    """A program that runs the game (with its arguments) under script(1), logged to log; the
    pid of script(1) goes into script.pid beside it."""
    path = os.path.join(directory, "logged-game")
    with open(path, "w") as file:
        file.write('#!/bin/sh\necho $$ > "%s"\nexec script -q -f -e "%s" -c "\'%s\' $*"\n'
                   % (os.path.join(directory, "script.pid"), log, program))
    os.chmod(path, 0o755)
    return path


def stop_script(directory):
    """Ends script(1) and with it the game, which a killed terminal leaves behind them."""
    try:
        with open(os.path.join(directory, "script.pid")) as file:
            os.kill(int(file.read()), signal.SIGTERM)
    except (FileNotFoundError, ProcessLookupError, ValueError):
        pass


def measure(name, replay, directory, start):
    entries, frames = pixels.whole_game(replay, directory)
    log = Log(os.path.join(directory, "output"))
    game = start(directory, log.path)
    try:
        for number, (kind, text) in enumerate(entries, start=1):
            game.wait_for_picture(
                window_e2e.picture_from_frame(os.path.join(frames, "%04d.png" % number)),
                "wait %d" % number)
            if number == 1:
                first = log.settle()
                game.keys([text[0]])
                typed = log.settle() - first
                text = text[1:]
            game.keys(list(text) + (["Return"] if kind == "line" else []))
        game.ended()
    finally:
        game.kill()
        stop_script(directory)
    data = log.data()
    flashes = [len(update) for update in SYNCHRONIZED.findall(data)]
    print("%-28s first picture %7d bytes, one typed character %5d bytes, whole game (%d waits) "
          "%9d bytes, largest synchronized update %7d bytes"
          % (name + ":", first, typed, len(entries), len(data), max(flashes, default=0)))


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    program = os.path.join(build, "app", "warenwette")
    replay = os.path.join(build, "tools", "replay", "warenwette-replay")
    missing = [tool for tool in kitty_pixels_test.TOOLS + ["xterm", "script"]
               if shutil.which(tool) is None]
    if missing:
        raise SystemExit("missing " + ", ".join(missing))
    terminals = [
        ("sixel (xterm 100 x 40)", lambda display, directory, logged: pixels.PixelsGame(
            display, logged, directory, pixels.XTERM + ["-e"], pixels.TITLE)),
        ("kitty (1000 x 800 pixels)", lambda display, directory, logged: kitty_pixels_test.Kitty(
            display, logged, directory)),
    ]
    for name, start in terminals:
        with tempfile.TemporaryDirectory() as directory:
            display = window_e2e.Display()
            try:
                measure(name, replay, directory, lambda directory, log: start(
                    display, directory, logged_program(directory, program, log)))
            except window_e2e.FAILURES as error:
                window_e2e.report(error)
            finally:
                display.stop()


if __name__ == "__main__":
    main()
