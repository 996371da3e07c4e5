#!/usr/bin/env python3
"""A whole game in a real mlterm (sixel graphics) under Xvfb, 100 x 40 cells, played as the xterm
test plays it: at every wait the picture seen in a screenshot must equal the replay's frame for
the same keys, pixel for pixel, also after the window was made smaller (the picture at 1 x 1)
and large again for a moment. mlterm keeps each cell an image covers in part as that image
alone, showing its background in the rest: an update that ended inside a cell cut rows off the
picture below it.

usage: mlterm_pixels_test.py WARENWETTE WARENWETTE_REPLAY
Exit 77 (skip) when mlterm, Xvfb or their companions are missing, unless CI is set.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xterm_pixels_test as pixels  # noqa: E402  (the whole game and its screenshots)
from xterm_pixels_test import window_e2e  # noqa: E402

TOOLS = window_e2e.TOOLS + ["mlterm", "faketime"]
TITLE = "warenwette-mlterm-test"
COLUMNS, LINES = 100, 40


class Mlterm(pixels.PixelsGame):
    """The game in mlterm, with nothing of mlterm's own configuration outside the test's folder."""

    # mlterm keeps its window at least 404 x 554: too small for 3 x 3, not for 1 x 1.
    small_size = (500, 560)

    def __init__(self, display, program, directory):
        home = os.path.join(directory, "home")
        os.makedirs(home, exist_ok=True)
        command = ["mlterm", "-T", TITLE, "-g", "%dx%d+0+0" % (COLUMNS, LINES),
                   "-b", pixels.BACKGROUND, "-f", "white", "--sb=false", "-e"]
        super().__init__(display, program, directory, command, TITLE, {"HOME": home})

    def cell(self):
        width, height = self.size()
        return width // COLUMNS, height // LINES


def main():
    return pixels.run(__doc__, TOOLS, Mlterm,
                      "ok: mlterm showed the replay's picture at all %d waits of a whole game")


if __name__ == "__main__":
    sys.exit(main())
