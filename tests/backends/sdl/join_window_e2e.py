#!/usr/bin/env python3
"""A show's join code beside the picture in a real window under Xvfb: a screenshot of the
window, read by zbarimg, gives exactly the address the program printed, at 1920x1080 (a
television: the picture exactly as the replay draws it at the window's top left, the code in the
room beside it, at least 6 pixels a module), at 1280x720, at 4:3 (no room: the code in a panel
beside a smaller picture) and taller than 4:3 (the code below the picture).

usage: join_window_e2e.py WARENWETTE_REPLAY WARENWETTE ARGUMENT...
With the arguments, WARENWETTE prints the join address as its first line and then plays in the
window.
Exit 77 (skip) when Xvfb, zbarimg or their companions are missing, unless CI is set.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app"))
from window_e2e import (FAILURES, FIRST_FRAME, PATIENCE, REPLAY_SCRIPT, TOOLS, Display,  # noqa
                        Failure, Game, differing_pixels, picture_from_window, read_ppm,
                        replay_frame, report, skip_or_fail)

SIZES = [(1920, 1080), (1280, 720), (960, 720), (720, 960)]
# At 1920 x 1080 a phone reads the code from a sofa 3 m from a 40" television.
TELEVISION = (1920, 1080)
SMALLEST_MODULE_ON_TELEVISION = 6


def read_code(display, game, path):
    """What zbarimg reads in a screenshot of the whole window, one line per code found."""
    display.run(["import", "-window", game.window, "-depth", "8", "png:" + path])
    result = subprocess.run(["zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", path],
                            capture_output=True, timeout=PATIENCE)
    return result.stdout.decode(errors="replace").splitlines()


def module_pixels(ppm, left):
    """A module's size in the code right of column left: the first dark run between light ones
    from the top is the top row of the code's first finder pattern, 7 modules."""
    width, height, pixels = read_ppm(ppm)
    for y in range(height):
        row = pixels[(y * width + left) * 3:(y + 1) * width * 3]
        light = [sum(row[at:at + 3]) >= 3 * 128 for at in range(0, len(row), 3)]
        if True not in light:
            continue
        start = light.index(True)
        dark = light.index(False, start) if False in light[start:] else len(light)
        if True in light[dark:]:
            return (light.index(True, dark) - dark) / 7.0
    return 0


def picture_place(ppm, expected):
    """The 4:3 place at the window's top left where the picture shows exactly as expected, or
    None."""
    width, height, _ = read_ppm(ppm)
    for h in range(height, height // 2, -1):
        w = (h * 4 + 1) // 3
        if w <= width and differing_pixels(picture_from_window(ppm, (0, 0, w, h)),
                                           expected)[0] == 0:
            return (0, 0, w, h)
    return None


def wait_for_code(display, game, path, address, what):
    deadline = time.monotonic() + PATIENCE
    while True:
        codes = read_code(display, game, path)
        if codes == [address]:
            return
        if time.monotonic() > deadline:
            raise Failure("%s: zbarimg read %r in %s, not the address %r"
                          % (what, codes, path, address))
        time.sleep(0.1)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    replay, command = sys.argv[1], sys.argv[2:]
    missing = [tool for tool in TOOLS + ["zbarimg"] if shutil.which(tool) is None]
    if missing:
        skip_or_fail("missing " + ", ".join(missing))
    # The screenshots stay for a look when the test fails.
    directory = tempfile.mkdtemp(prefix="join_window_e2e.")
    try:
        count_prompt = replay_frame(replay, directory, REPLAY_SCRIPT, FIRST_FRAME)
        display = Display("1920x1200")
    except FAILURES as error:
        return report(error)
    game = None
    module = 0
    try:
        game = Game(display, command[0], command[1:])
        address = game.process.stdout.readline().decode(errors="replace").rstrip("\n")
        if not address.startswith("http://"):
            raise Failure("the first line printed is %r, not an address" % address)
        for width, height in SIZES:
            what = "the window at %dx%d" % (width, height)
            game.resize(width, height)
            wait_for_code(display, game, os.path.join(directory, "%dx%d.png" % (width, height)),
                          address, what)
            if (width, height) == TELEVISION:
                # The room beside the picture takes the code: the picture keeps every pixel.
                shot = display.run(["import", "-window", game.window, "-depth", "8", "ppm:-"])
                place = picture_place(shot, count_prompt)
                if place is None:
                    raise Failure("%s: the replay's count prompt is nowhere at the window's "
                                  "top left" % what)
                module = module_pixels(shot, place[2])
                if module < SMALLEST_MODULE_ON_TELEVISION:
                    raise Failure("%s: the code has %.1f pixels a module, fewer than %d"
                                  % (what, module, SMALLEST_MODULE_ON_TELEVISION))
        game.ask_to_close()
        game.exit_status("closing the window")
    except FAILURES as error:
        return report(error)
    finally:
        if game:
            game.kill()
        display.stop()
    subprocess.run(["rm", "-rf", directory], check=False)
    print("ok: the window's join code read back as %s at %s, %g pixels a module at %dx%d" % (
        (address, ", ".join("%dx%d" % size for size in SIZES), module) + TELEVISION))
    return 0


if __name__ == "__main__":
    sys.exit(main())
