#!/usr/bin/env python3
"""A whole game in a real Konsole (sixel graphics) under Xvfb, 100 x 40 cells, played as the
xterm test plays it: at every wait the picture seen in a screenshot must equal the replay's
frame for the same keys, pixel for pixel, and nothing around it may differ from Konsole's
background (Konsole paints black every pixel a sixel image leaves unpainted, and the rows of a
band that an image's raster cuts short); also after the window was made smaller and large again.

usage: konsole_pixels_test.py WARENWETTE WARENWETTE_REPLAY
Exit 77 (skip) when Konsole, Xvfb or their companions are missing, unless CI is set.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xterm_pixels_test as pixels  # noqa: E402  (the whole game and its screenshots)
from xterm_pixels_test import Failure, window_e2e  # noqa: E402

TOOLS = window_e2e.TOOLS + ["konsole", "faketime"]
TITLE = "warenwette-konsole-test"
COLUMNS, LINES = 100, 40


class Konsole(pixels.PixelsGame):
    """The game in Konsole, without its menu, tabs and scroll bar, with nothing of its own
    configuration outside the test's folder; its tool bar is cut off the screenshots."""

    small_size = (500, 400)

    def __init__(self, display, program, directory):
        home = os.path.join(directory, "home")
        os.makedirs(home, mode=0o700, exist_ok=True)
        command = ["konsole", "--nofork", "--hide-menubar", "--hide-tabbar",
                   "-p", "ScrollBarPosition=2", "-p", "TerminalMargin=0",
                   "-p", "TerminalColumns=%d" % COLUMNS, "-p", "TerminalRows=%d" % LINES,
                   "-p", "LocalTabTitleFormat=" + TITLE, "-e"]
        self.top = None
        super().__init__(display, program, directory, command, TITLE,
                         {"HOME": home, "XDG_RUNTIME_DIR": home, "QT_QPA_PLATFORM": "xcb"})

    def terminal_area(self):
        """The window's screenshot below the tool bar, as a PPM."""
        ppm = self.display.run(["import", "-window", self.window, "-depth", "8", "ppm:-"])
        width, height, data = window_e2e.read_ppm(ppm)
        background = data[((height - 1) * width) * 3:((height - 1) * width) * 3 + 3]
        top = next(y for y in range(height) if data[y * width * 3:y * width * 3 + 3] == background)
        self.top = top
        return subprocess.run(["convert", "ppm:-", "-crop", "%dx%d+0+%d" % (width, height - top, top),
                               "+repage", "ppm:-"], input=ppm, check=True,
                              capture_output=True).stdout

    def screenshot(self):
        ppm = self.terminal_area()
        _, _, data = window_e2e.read_ppm(ppm)
        # Nothing but the picture and Konsole's background: no black line beside the picture.
        left, top, w, h = pixels.picture_rectangle(ppm)
        if w % pixels.WIDTH == 0 and h % pixels.HEIGHT == 0:
            return self.sampled(ppm)
        return pixels.NOT_DRAWN

    def sampled(self, ppm):
        width, height, data = window_e2e.read_ppm(ppm)
        left, top, w, h = pixels.picture_rectangle(ppm)
        scale_x, scale_y = w // pixels.WIDTH, h // pixels.HEIGHT
        return pixels.sample(data, width, left, top, scale_x, scale_y)

    def cell(self):
        width, height = self.size()
        return width // COLUMNS, (height - (self.top or 0)) // LINES


def main():
    return pixels.run(__doc__, TOOLS, Konsole,
                      "ok: Konsole showed the replay's picture, and nothing else, at all %d waits "
                      "of a whole game")


if __name__ == "__main__":
    sys.exit(main())
