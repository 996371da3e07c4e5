#!/usr/bin/env python3
"""xterm with its window operations allowed (allowWindowOps, allowFontOps), under Xvfb:
- with sixel graphics, 100 x 40 cells of 10 x 20, a whole game whose font changes mid-game
  through xterm's own escape sequence (OSC 50, what its font menu does) to 9 x 15: xterm then
  answers the question for the cell size with the new one, and every wait from the change on
  must equal the replay's frame at the new scale, pixel for pixel, as before it;
- without images, at 80 x 24 cells: the game asks the terminal once for 25 lines, and xterm's
  text area grows to 25 lines.

usage: xterm_window_ops_test.py WARENWETTE WARENWETTE_REPLAY
Exit 77 (skip) when xterm, Xvfb or their companions are missing, unless CI is set.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xterm_pixels_test as pixels  # noqa: E402
from xterm_pixels_test import window_e2e  # noqa: E402
from window_e2e import Failure, picture_from_frame  # noqa: E402

ALLOWED = ["-xrm", "XTerm*allowWindowOps: true", "-xrm", "XTerm*allowFontOps: true"]
# The wait after which the font changes (a guess on the stage), and the font it changes to.
FONT_AT = 6
FONT, FONT_CELL = "9x15", (9, 15)


class FontGame(pixels.PixelsGame):
    """The game in a sixel xterm whose font can be changed from outside."""

    cell_size = pixels.CELL

    def cell(self):
        return self.cell_size

    def change_font(self, font, cell):
        with open(self.tty) as file:
            device = file.read().strip()
        # Written to the terminal as the game's own output is: xterm takes it as a command.
        with open(device, "wb", buffering=0) as terminal:
            terminal.write(b"\033]50;" + font.encode() + b"\007")
        self.cell_size = cell
        self.scale = None


def font_change(program, replay, directory, display):
    entries, frames = pixels.whole_game(replay, directory)
    game = FontGame(display, program, directory,
                    pixels.XTERM[:-2] + ALLOWED + ["-T", pixels.TITLE, "-e"], pixels.TITLE)
    try:
        for number, (kind, text) in enumerate(entries, start=1):
            picture = picture_from_frame(os.path.join(frames, "%04d.png" % number))
            game.wait_for_picture(picture, "wait %d" % number)
            if number == FONT_AT:
                before = game.scale
                game.change_font(FONT, FONT_CELL)
                game.wait_for_picture(picture, "wait %d in the font %s" % (number, FONT))
                if game.scale == before:
                    raise Failure("the picture kept its scale %s in the smaller font" % (before,))
            game.keys(list(text) + (["Return"] if kind == "line" else []))
        game.ended()
    finally:
        game.kill()
    return len(entries)


def lines_asked(program, directory, display):
    """The game in an 80 x 24 xterm without images: the text area must grow to 25 lines."""
    tty = os.path.join(directory, "lines-tty")
    xterm = ["xterm", "-fn", "10x20", "-geometry", "80x24+0+0"] + ALLOWED + ["-e", "sh", "-c",
             "tty > '%s'; exec '%s' --terminal" % (tty, program)]
    process = subprocess.Popen(xterm, env=dict(display.env, LANG="C.UTF-8", LC_ALL="C.UTF-8"),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + window_e2e.PATIENCE
        size = ""
        while time.monotonic() < deadline:
            if os.path.exists(tty):
                with open(tty) as file:
                    device = file.read().strip()
                if device:
                    size = subprocess.run(["stty", "-F", device, "size"], capture_output=True,
                                          text=True).stdout.strip()
                    if size == "25 80":
                        return
            time.sleep(0.1)
        raise Failure("the 80 x 24 xterm is %s lines and columns, not 25 80" % (size or "?"))
    finally:
        process.kill()
        process.wait()


def main():
    program, replay = window_e2e.program_and_replay(__doc__, pixels.TOOLS)
    with tempfile.TemporaryDirectory() as directory:
        display = None
        try:
            display = window_e2e.Display()
            lines_asked(program, directory, display)
            waits = font_change(program, replay, directory, display)
        except window_e2e.FAILURES as error:
            return window_e2e.report(error)
        finally:
            if display is not None:
                display.stop()
    print("ok: xterm grew to 25 lines when asked, and showed the replay's picture at all %d "
          "waits of a whole game, in the font %s from wait %d on" % (waits, FONT, FONT_AT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
