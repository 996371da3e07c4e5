#!/usr/bin/env python3
"""Rebuilds a terminal pane's QR code from its half blocks and reads it with zbarimg.

usage: pane_code.py IMAGE < CAPTURE
CAPTURE is `tmux capture-pane -p -e`: the pane's characters with their colours as SGR
sequences. Every cell becomes two pixels, one above the other: the colours a half block, a full
block or a blank shows there, light or dark; a "#" (the dark module of a code in ASCII) counts as
dark, any other character as light. The image
(each pixel scaled up) is written to IMAGE and zbarimg's reading of it printed, one line per
code found.
"""

import re
import subprocess
import sys

SCALE = 4
BASIC = [(0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0), (0, 0, 170), (170, 0, 170),
         (0, 170, 170), (170, 170, 170), (85, 85, 85), (255, 85, 85), (85, 255, 85),
         (255, 255, 85), (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255)]
SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|[()][A-Za-z0-9]|.)")


def palette(index):
    """The RGB of an entry of the 256-colour palette."""
    if index < 16:
        return BASIC[index]
    if index < 232:
        index -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return steps[index // 36], steps[index // 6 % 6], steps[index % 6]
    grey = 8 + 10 * (index - 232)
    return grey, grey, grey


def apply(parameters, state):
    """Updates [foreground, background] (RGB, None for the terminal's default) by one SGR."""
    codes = [int(code) if code else 0 for code in re.split("[;:]", parameters)] or [0]
    at = 0
    while at < len(codes):
        code = codes[at]
        if code == 0:
            state[0] = state[1] = None
        elif code in (38, 48) and at + 1 < len(codes):
            which = 0 if code == 38 else 1
            if codes[at + 1] == 5 and at + 2 < len(codes):
                state[which] = palette(codes[at + 2])
                at += 2
            elif codes[at + 1] == 2 and at + 4 < len(codes):
                state[which] = tuple(codes[at + 2:at + 5])
                at += 4
        elif code == 39:
            state[0] = None
        elif code == 49:
            state[1] = None
        elif 30 <= code <= 37:
            state[0] = BASIC[code - 30]
        elif 90 <= code <= 97:
            state[0] = BASIC[code - 90 + 8]
        elif 40 <= code <= 47:
            state[1] = BASIC[code - 40]
        elif 100 <= code <= 107:
            state[1] = BASIC[code - 100 + 8]
        at += 1


def light(colour, default):
    r, g, b = colour if colour is not None else default
    return 0.299 * r + 0.587 * g + 0.114 * b >= 128


def pixels_of_line(line):
    """The two pixel rows (light True) of one captured line."""
    upper, lower = [], []
    state = [None, None]
    at = 0
    while at < len(line):
        match = SGR.match(line, at)
        if match:
            apply(match.group(1), state)
            at = match.end()
            continue
        match = OTHER_ESCAPE.match(line, at)
        if match:
            at = match.end()
            continue
        character = line[at]
        at += 1
        # The terminal's defaults: light text on a dark background.
        foreground = light(state[0], (229, 229, 229))
        background = light(state[1], (0, 0, 0))
        if character == "\u2580":
            upper.append(foreground), lower.append(background)
        elif character == "\u2584":
            upper.append(background), lower.append(foreground)
        elif character == "\u2588":
            upper.append(foreground), lower.append(foreground)
        elif character == " ":
            upper.append(background), lower.append(background)
        elif character == "#":
            upper.append(False), lower.append(False)
        else:
            upper.append(True), lower.append(True)
    return upper, lower


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    rows = []
    for line in sys.stdin.read().split("\n"):
        rows.extend(pixels_of_line(line))
    width = max(len(row) for row in rows) + 8
    # A light margin all round, as if the pane sat on paper.
    rows = [[True] * width] * 4 + [[True] * 4 + row + [True] * (width - 4 - len(row))
                                   for row in rows] + [[True] * width] * 4
    with open(sys.argv[1], "w") as image:
        image.write("P1\n%d %d\n" % (width * SCALE, len(rows) * SCALE))
        for row in rows:
            text = " ".join("0" if pixel else "1" for pixel in row for _ in range(SCALE))
            image.write((text + "\n") * SCALE)
    result = subprocess.run(["zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable",
                             sys.argv[1]], capture_output=True, timeout=60)
    sys.stdout.write(result.stdout.decode(errors="replace"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
