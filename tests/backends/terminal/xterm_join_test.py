#!/usr/bin/env python3
"""A show's join code beside the picture in pixels: the game in a real xterm that shows sixel
graphics, under Xvfb; a screenshot read by zbarimg gives an address on the loopback that the
running show answers with its page, and one with another secret it does not. In 170 x 45 cells
of 6 x 13 the picture keeps its largest scale, 2 x 2, beside the code; in 100 x 40 cells of
10 x 20, where it would be 3 x 3 without the code, it is made smaller to 1 x 1 to leave room.

usage: xterm_join_test.py WARENWETTE
Exit 77 (skip) when xterm, Xvfb, zbarimg or their companions are missing, unless CI is set.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app"))
import window_e2e  # noqa: E402  (the Xvfb and screenshot machinery)
from window_e2e import Failure  # noqa: E402

TOOLS = ["Xvfb", "xdotool", "setxkbmap", "import", "xterm", "zbarimg"]
TITLE = "warenwette-xterm-join-test"
XTERM = ["xterm", "-ti", "vt340",
         "-xrm", "XTerm*decTerminalID: vt340",
         "-xrm", "XTerm*numColorRegisters: 256",
         "-xrm", "XTerm*allowTitleOps: false",
         "-bg", "#123456", "-fg", "white", "-T", TITLE]
# The terminal's size, its font (both have the half blocks) and how many black pixels the
# screen shows: the picture at the count prompt, nearly all black (256000 pixels at 2 x 2,
# 64000 at 1 x 1), and the code's dark modules. At twice its size the picture takes 107 of the
# 170 columns, the code (41 modules with its quiet zone) 41 more; in 100 columns of 10 pixels
# the picture at 3 x 3 (96 columns) or 2 x 2 (64) leaves no room for it, at 1 x 1 (32) it does.
TERMINALS = [
    ("170x45", "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1", 200000, 400000),
    ("100x40", "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso10646-1", 40000, 200000),
]
ADDRESS = re.compile(r"^http://127\.0\.0\.1:[0-9]+/[0-9a-f]{24,}/$")


def status_of(url):
    try:
        with urllib.request.urlopen(url, timeout=10) as response:
            return response.status
    except urllib.error.HTTPError as error:
        return error.code


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        window_e2e.skip_or_fail("missing " + ", ".join(missing))
    program = sys.argv[1]
    for geometry, font, fewest, most in TERMINALS:
        status = code_beside_picture(program, geometry, font, fewest, most)
        if status != 0:
            return status
    print("ok: the code beside the picture in pixels reads as the show's address, the picture "
          "made smaller where there was no room for both")
    return 0


def code_beside_picture(program, geometry, font, fewest, most):
    """The code read from an xterm of this size and font; the picture with between fewest and
    most black pixels."""
    display = None
    xterm = None
    with tempfile.TemporaryDirectory() as directory:
        try:
            display = window_e2e.Display()
            env = dict(display.env, LANG="C.UTF-8", LC_ALL="C.UTF-8")
            env.pop("WARENWETTE_TERMINAL_GRAPHICS", None)
            env["ASAN_OPTIONS"] = env["ASAN_OPTIONS"] + ":verify_asan_link_order=0"
            game = ("'%s' --terminal --terminal-graphics pixels --show --show-address 127.0.0.1"
                    " --show-port 0" % program)
            xterm = subprocess.Popen(XTERM + ["-fn", font, "-geometry", geometry + "+0+0", "-e",
                                              "sh", "-c", game], env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            window = display.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                  "^%s$" % TITLE], timeout=window_e2e.PATIENCE).split()[0]
            screenshot = os.path.join(directory, "xterm.png")
            deadline = time.monotonic() + window_e2e.PATIENCE
            codes = []
            while not (len(codes) == 1 and ADDRESS.match(codes[0])):
                if time.monotonic() > deadline:
                    raise Failure("zbarimg read %r in the xterm's screenshot" % codes)
                time.sleep(0.2)
                display.run(["import", "-window", window.decode(), "png:" + screenshot])
                codes = subprocess.run(
                    ["zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", screenshot],
                    capture_output=True, timeout=window_e2e.PATIENCE).stdout.decode().split()
            address = codes[0]
            # The picture itself, nearly all of it black at the count prompt; cells of the text
            # grid would cover a quarter of that.
            _, _, pixels = window_e2e.read_ppm(display.run(
                ["import", "-window", window.decode(), "-depth", "8", "ppm:-"]))
            black = sum(1 for at in range(0, len(pixels), 3) if pixels[at:at + 3] == b"\0\0\0")
            if not fewest <= black <= most:
                raise Failure("%s: the picture in pixels has %d black pixels, not %d to %d"
                              % (geometry, black, fewest, most))
            if status_of(address) != 200:
                raise Failure("the show does not serve %s" % address)
            secret = address.rstrip("/").rsplit("/", 1)[1]
            other = address.replace(secret, "0" * len(secret))
            if status_of(other) != 404:
                raise Failure("the show answers another secret: %s" % other)
        except window_e2e.FAILURES as error:
            return window_e2e.report(error)
        finally:
            if xterm is not None:
                xterm.kill()
                xterm.wait()
            if display is not None:
                display.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
