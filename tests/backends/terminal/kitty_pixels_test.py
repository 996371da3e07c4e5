#!/usr/bin/env python3
"""A whole game in a real kitty (the kitty graphics protocol) under Xvfb, on X11 with software
GL, with the game's clock held at noon, played as the xterm test plays it: at every wait the
picture seen in a screenshot must equal the replay's frame for the same keys, pixel for pixel,
and kitty's screen must hold no text at all (nothing of the image data shown as characters);
and again after the window was too small for the game for a moment.

usage: kitty_pixels_test.py WARENWETTE WARENWETTE_REPLAY
Exit 77 (skip) when kitty, Xvfb or their companions are missing, unless CI is set.
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xterm_pixels_test as pixels  # noqa: E402  (the whole game and its screenshots)
from xterm_pixels_test import Failure, window_e2e  # noqa: E402

TOOLS = window_e2e.TOOLS + ["kitty", "faketime"]
TITLE = "warenwette-kitty-test"
# 1000 x 800 screen pixels: the picture at 3 x 3 with the usual fonts.
KITTY_OPTIONS = ["linux_display_server=x11", "remember_window_size=no",
                 "initial_window_width=1000", "initial_window_height=800",
                 "background=" + pixels.BACKGROUND, "foreground=white", "window_padding_width=0",
                 "cursor_blink_interval=0", "enable_audio_bell=no", "visual_bell_duration=0",
                 "allow_remote_control=socket-only", "update_check_interval=0"]


class Kitty(pixels.PixelsGame):
    """The game in kitty, which answers questions about its screen on a socket of the test's."""

    def __init__(self, display, program, directory):
        self.socket = "unix:" + os.path.join(directory, "kitty.socket")
        # Nothing of kitty's own (configuration, cache) outside the test's folder.
        private = {name: os.path.join(directory, name.lower())
                   for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR")}
        for path in private.values():
            os.makedirs(path, mode=0o700, exist_ok=True)
        command = ["kitty", "--config", "NONE", "--title", TITLE, "--listen-on", self.socket]
        for option in KITTY_OPTIONS:
            command += ["-o", option]
        self.env = dict(display.env, **private)
        self.cell_size = None
        super().__init__(display, program, directory, command, TITLE,
                         dict(private, LIBGL_ALWAYS_SOFTWARE="1"))

    def wait_until_ready(self):
        # kitty reads the game's output in the loop that also draws: once that loop answers
        # on the socket, the game's questions are answered too.
        deadline = time.monotonic() + window_e2e.PATIENCE
        while subprocess.run(["kitty", "@", "--to", self.socket, "ls"], env=self.env,
                             capture_output=True, timeout=window_e2e.PATIENCE).returncode != 0:
            if time.monotonic() > deadline:
                raise Failure("kitty does not answer on its socket")
            time.sleep(0.1)

    def remote(self, *arguments):
        return subprocess.run(["kitty", "@", "--to", self.socket] + list(arguments),
                              env=self.env, check=True, capture_output=True,
                              timeout=window_e2e.PATIENCE).stdout

    def cell(self):
        if self.cell_size is None:
            window = json.loads(self.remote("ls"))[0]["tabs"][0]["windows"][0]
            width, height = self.size()
            self.cell_size = (width // window["columns"], height // window["lines"])
        return self.cell_size

    def check(self, what):
        text = self.remote("get-text", "--extent", "all").decode(errors="replace")
        if text.strip():
            raise Failure("%s: kitty shows text: %r" % (what, text.strip()[:200]))


def main():
    return pixels.run(__doc__, TOOLS, Kitty,
                      "ok: kitty showed the replay's picture and no text at all %d waits of a "
                      "whole game")


if __name__ == "__main__":
    sys.exit(main())
