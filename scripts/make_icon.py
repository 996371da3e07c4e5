#!/usr/bin/env python3
"""Draws app/warenwette.png, the desktop icon, from the game's own wheel: plays a fixed game in
warenwette-replay, takes the last frame that waits for the wheel to be spun and cuts the wheel out of it.
Beside OUTPUT it draws the installed page's icons, NAME-192.png and NAME-512.png, maskable: the
wheel inside the middle 80 % that every mask keeps, the blue around it to the edges.

usage: scripts/make_icon.py WARENWETTE_REPLAY [OUTPUT [WEB_ICONS]]   (needs ImageMagick's convert)
OUTPUT defaults to app/warenwette.png, WEB_ICONS to backends/web/site/icon (icon-192.png ...).
"""

import os
import subprocess
import sys
import tempfile

# Four players guessing 1 to 4 always have a winner, so the game reaches the wheel.
SCRIPT = "4\nA\nB\nC\nD\n1\n2\n3\n4\nj1\n2\n3\nj4\n1\n2\njjjjjj"
CLOCK = "43200"
# The wheel (circle at 160, 120 with radius 50) with a margin of blue around it.
CROP = "112x96+104+72"
# The installed page's icons: their sizes, and the share of the icon the wheel's crop takes.
WEB_SIZES = (192, 512)
MASKABLE_SHARE = 0.8
BLUE = "#0000aa"
PNG_OPTIONS = ["-strip", "-define", "png:exclude-chunks=date,time"]


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit(__doc__)
    replay = sys.argv[1]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    output = sys.argv[2] if len(sys.argv) >= 3 else os.path.join(root, "app", "warenwette.png")
    web_icons = sys.argv[3] if len(sys.argv) == 4 else os.path.join(root, "backends", "web", "site",
                                                                     "icon")
    with tempfile.TemporaryDirectory() as frames:
        played = subprocess.run([replay, "--clock", CLOCK, "--frames", frames, "-"],
                                input=SCRIPT.encode(), capture_output=True, check=True)
        names = [line.split()[0] for line in played.stdout.decode().splitlines()]
        wheel = [name for name in names
                 if "um das Rad zu drehen" in open(os.path.join(frames, name + ".txt"),
                                                   encoding="utf-8").read()]
        if not wheel:
            sys.exit("the game did not reach the wheel")
        # Pixels 5 wide and 6 high, as the picture is shown at 4:3, then smoothly to 256 x 256.
        shown = ["convert", os.path.join(frames, wheel[-1] + ".png"), "-crop", CROP, "+repage",
                 "-filter", "point", "-resize", "500%x600%", "-filter", "box"]
        subprocess.run(shown + ["-resize", "256x256!"] + PNG_OPTIONS + ["PNG32:" + output],
                       check=True)
        print("wrote", output)
        for size in WEB_SIZES:
            inner = round(size * MASKABLE_SHARE)
            icon = f"{web_icons}-{size}.png"
            subprocess.run(shown + ["-resize", f"{inner}x{inner}!", "-background", BLUE,
                                    "-gravity", "center", "-extent", f"{size}x{size}"] +
                           PNG_OPTIONS + ["PNG32:" + icon], check=True)
            print("wrote", icon)


if __name__ == "__main__":
    main()
