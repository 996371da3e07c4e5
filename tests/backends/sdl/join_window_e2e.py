#!/usr/bin/env python3
"""A show's join code beside the picture in a real window under Xvfb: a screenshot of the
window, read by zbarimg, gives exactly the address the program printed, at 16:9 (the picture exactly
as the replay draws it, the code in the room beside it), at 4:3 (no room: the code in a panel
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
                        Failure, Game, differing_pixels, replay_frame, report, skip_or_fail)

SIZES = [(1280, 720), (960, 720), (720, 960)]


def read_code(display, game, path):
    """What zbarimg reads in a screenshot of the whole window, one line per code found."""
    display.run(["import", "-window", game.window, "-depth", "8", "png:" + path])
    result = subprocess.run(["zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", path],
                            capture_output=True, timeout=PATIENCE)
    return result.stdout.decode(errors="replace").splitlines()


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
        display = Display()
    except FAILURES as error:
        return report(error)
    game = None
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
            if (width, height) == SIZES[0]:
                # The room beside the picture takes the code: the picture stays as always.
                count, first = differing_pixels(game.screenshot(), count_prompt)
                if count:
                    raise Failure("%s: %d pixels differ from the replay's count prompt, the "
                                  "first at %s" % (what, count, first))
        game.ask_to_close()
        game.exit_status("closing the window")
    except FAILURES as error:
        return report(error)
    finally:
        if game:
            game.kill()
        display.stop()
    subprocess.run(["rm", "-rf", directory], check=False)
    print("ok: the window's join code read back as %s at %s" % (
        address, ", ".join("%dx%d" % size for size in SIZES)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
