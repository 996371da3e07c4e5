#!/usr/bin/env python3
"""A whole game in a real xterm that shows sixel graphics (-ti vt340), 100 x 40 cells, under
Xvfb, with the game's clock held at noon: at every wait the picture seen in a screenshot must
equal the replay's frame for the same keys (warenwette-replay --clock 43200), pixel for pixel,
sampled once per picture pixel at the scale the game chose; and again after the window was too
small for the game for a moment.

usage: xterm_pixels_test.py WARENWETTE WARENWETTE_REPLAY
Exit 77 (skip) when xterm, Xvfb or their companions are missing, unless CI is set.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app"))
import window_e2e  # noqa: E402  (the Xvfb, keyboard and screenshot machinery)
from window_e2e import Failure, picture_from_frame, read_ppm  # noqa: E402

WIDTH, HEIGHT = window_e2e.WIDTH, window_e2e.HEIGHT
TOOLS = window_e2e.TOOLS + ["xterm", "faketime"]
TITLE = "warenwette-xterm-test"
# No colour of the game's: the picture is what differs from it.
BACKGROUND = "#123456"
XTERM = ["xterm", "-ti", "vt340",
         "-xrm", "XTerm*decTerminalID: vt340",
         "-xrm", "XTerm*numColorRegisters: 256",
         "-xrm", "XTerm*allowTitleOps: false",
         "-fn", "10x20", "-geometry", "100x40+0+0",
         "-bg", BACKGROUND, "-fg", "white", "-T", TITLE]
# Four players, then a guess at every line entry and "j" at every key wait: the four small
# guesses of round one are never all too high, so a player reaches the wheel.
REGISTRATION = ["4", "Anna", "Bert", "Cleo", "Dora"]
GUESSES = ["3", "2", "1", "0"]
NOON = 43200
# The wait at which the window is made too small and large again (a guess on the stage).
RESIZED_AT = 6
# The cell in screen pixels (the font 10x20).
CELL = (10, 20)
# Run in the terminal before the game: asks for the device attributes until the answer comes
# within a tenth of a second (a minute at most), then drops whatever came late.
QUICK_ANSWER = """
import os, select, termios, time, tty
saved = termios.tcgetattr(0)
tty.setraw(0)
deadline = time.monotonic() + 60
while time.monotonic() < deadline:
    termios.tcflush(0, termios.TCIFLUSH)
    os.write(1, b"\\033[c")
    answer, end = b"", time.monotonic() + 0.1
    while not answer.endswith(b"c") and select.select([0], [], [], max(0, end - time.monotonic()))[0]:
        answer += os.read(0, 256)
    if answer.endswith(b"c"):
        break
time.sleep(0.2)
termios.tcflush(0, termios.TCIFLUSH)
termios.tcsetattr(0, termios.TCSANOW, saved)
"""
# What a screenshot gives before the picture is drawn whole: no colour of the game's.
NOT_DRAWN = bytes([0x80]) * (WIDTH * HEIGHT * 3)


def whole_game(replay, directory):
    """The keys of a whole game, one entry per wait, and the frames of its waits."""
    entries = []
    frames = os.path.join(directory, "frames")
    for turn in range(400):
        script = "".join(entry + "\n" if kind == "line" else entry for kind, entry in entries)
        shutil.rmtree(frames, ignore_errors=True)
        result = subprocess.run([replay, "--clock", str(NOON), "--frames", frames, "-"],
                                input=script.encode("utf-8"), capture_output=True, timeout=30)
        waits = [line.split() for line in result.stdout.decode().splitlines()
                 if not line.startswith("end ")]
        if result.returncode == 0:
            return entries, frames
        if result.returncode != 3 or len(waits) != len(entries) + 1:
            raise Failure("the replay cannot play on (status %d): %s"
                          % (result.returncode, result.stderr.decode()))
        kind = waits[-1][1]
        if kind == "line":
            answers = REGISTRATION + GUESSES * 40
            entries.append(("line", answers[sum(1 for k, _ in entries if k == "line")]))
        else:
            entries.append(("key", "j"))
    raise Failure("the game does not end")


def picture_rectangle(ppm):
    """Where the picture lies in a screenshot: everything that is not the background, nor as near
    it as sixel's percentages get (the rows a picture's last band paints below it in the
    terminal's background)."""
    box = subprocess.run(["convert", "ppm:-", "-fuzz", "1%", "-format", "%@", "info:"], input=ppm,
                         check=True, capture_output=True).stdout.decode()
    size, left, top = box.replace("+", " ").split()
    w, h = (int(v) for v in size.split("x"))
    return int(left), int(top), w, h


def sample(pixels, width, left, top, scale_x, scale_y):
    """The picture, one screen pixel from the middle of each picture pixel."""
    out = bytearray()
    for y in range(HEIGHT):
        row = (top + y * scale_y + scale_y // 2) * width
        for x in range(WIDTH):
            at = (row + left + x * scale_x + scale_x // 2) * 3
            out += pixels[at:at + 3]
    return bytes(out)


class PixelsGame(window_e2e.Game):
    """The game in a terminal that shows pixels, started by this command line with the game's
    own command last: waits for pictures as the window's test does."""

    # The window too small for the game, for a moment.
    small_size = (300, 200)

    def __init__(self, display, program, directory, command, title, env=()):
        self.display = display
        self.status = os.path.join(directory, "status")
        env = dict(display.env, LANG="C.UTF-8", LC_ALL="C.UTF-8", TZ="UTC",
                   FAKETIME_DONT_FAKE_MONOTONIC="1", **dict(env))
        env.pop("WARENWETTE_TERMINAL_GRAPHICS", None)
        env["ASAN_OPTIONS"] = env["ASAN_OPTIONS"] + ":verify_asan_link_order=0"
        # The game starts once the terminal is ready to answer its questions at once (they
        # are taken as no after half a second): its window shown, and its answer to a question
        # of the same kind just now quick. Its exit status is noted, since the terminal's own
        # does not tell it.
        ready = os.path.join(directory, "ready")
        # The terminal's device too, for a test that writes to the terminal itself.
        self.tty = os.path.join(directory, "tty")
        game = ("tty > '%s'; while [ ! -e '%s' ]; do sleep 0.05; done; '%s' -c \"$0\"; "
                "faketime -f '2026-12-23 12:00:00' '%s' --terminal; echo $? > '%s'"
                % (self.tty, ready, sys.executable, program, self.status))
        self.process = subprocess.Popen(command + ["sh", "-c", game, QUICK_ANSWER], env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        found = display.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                             "^%s$" % title], timeout=window_e2e.PATIENCE)
        self.window = found.split()[0].decode()
        self.scale = None
        self.wait_until_ready()
        open(ready, "w").close()

    def screenshot(self):
        ppm = self.display.run(["import", "-window", self.window, "-depth", "8", "ppm:-"])
        width, height, pixels = read_ppm(ppm)
        left, top, w, h = picture_rectangle(ppm)
        # Nothing but background (a screenshot taken between clearing and drawing) is no picture.
        if w == 0 or h == 0 or w % WIDTH or h % HEIGHT:
            return NOT_DRAWN
        scale_x, scale_y = w // WIDTH, h // HEIGHT
        if scale_x != scale_y and scale_x * 6 != scale_y * 5:
            raise Failure("the picture is %d x %d per pixel" % (scale_x, scale_y))
        # Centred: the margins differ by less than a cell and the free last line.
        cell_width, cell_height = self.cell()
        if abs(left - (width - left - w)) > cell_width or abs(top - (height - top - h)) > 2 * cell_height:
            raise Failure("the picture at %d,%d %dx%d is not centred in %dx%d"
                          % (left, top, w, h, width, height))
        if self.scale is None:
            self.scale = (scale_x, scale_y)
            print("the picture: %dx%d at %d,%d, %d x %d screen pixels per pixel"
                  % (w, h, left, top, scale_x, scale_y))
        return sample(pixels, width, left, top, scale_x, scale_y)

    def wait_until_ready(self):
        """Until the terminal, its window shown, reads what the game writes."""

    def cell(self):
        """The terminal's cell in screen pixels."""
        return CELL

    def check(self, what):
        """What else must hold once the picture at a wait is shown."""

    def ended(self):
        try:
            self.process.wait(timeout=window_e2e.PATIENCE)
        except subprocess.TimeoutExpired:
            # Which of the two hung tells where to look.
            if os.path.exists(self.status):
                raise Failure("the game ended, but the terminal stayed open")
            raise Failure("the game did not end")
        with open(self.status) as file:
            status = file.read().strip()
        if status != "0":
            raise Failure("the game ended with status %s" % status)


def play(replay, directory, start):
    """A whole game in the terminal that start(directory) opens, every wait against the replay;
    the number of waits."""
    entries, frames = whole_game(replay, directory)
    game = start(directory)
    try:
        for number, (kind, text) in enumerate(entries, start=1):
            picture = picture_from_frame(os.path.join(frames, "%04d.png" % number))
            game.wait_for_picture(picture, "wait %d" % number)
            game.check("wait %d" % number)
            if number == RESIZED_AT:
                # Too small for the game, then as large as before: the picture comes back.
                width, height = game.size()
                game.resize(*game.small_size)
                game.resize(width, height)
                game.wait_for_picture(picture, "wait %d after a resize" % number)
                game.check("wait %d after a resize" % number)
            game.keys(list(text) + (["Return"] if kind == "line" else []))
        game.ended()
    finally:
        game.kill()
    return len(entries)


def run(doc, tools, start, success):
    """The whole test: a whole game in the terminal that start(display, program, directory) opens
    on an X display of its own; success printed with the number of waits. The exit status."""
    program, replay = window_e2e.program_and_replay(doc, tools)

    with tempfile.TemporaryDirectory() as directory:
        display = None
        try:
            display = window_e2e.Display()
            waits = play(replay, directory,
                         lambda directory: start(display, program, directory))
        except window_e2e.FAILURES as error:
            return window_e2e.report(error)
        finally:
            if display is not None:
                display.stop()
    print(success % waits)
    return 0


def main():
    return run(__doc__, TOOLS,
               lambda display, program, directory: PixelsGame(
                   display, program, directory, XTERM + ["-e"], TITLE),
               "ok: xterm showed the replay's picture at all %d waits of a whole game")


if __name__ == "__main__":
    sys.exit(main())
