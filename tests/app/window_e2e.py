#!/usr/bin/env python3
"""The game in a real window under Xvfb: a German keyboard types the registration (with "§",
"¶", a dead key and Ctrl+U), the window must show exactly the replay's picture for the same
keys, names pasted from the clipboard (Ctrl+V, Shift+Ins) show as the replay's typed ones, and
closing the window, SIGTERM, or Ctrl+C and a key end the program with status 0 and nothing on
standard error, beeps included. With --integer-scale every picture pixel covers the same whole
number of screen pixels, centred, the rest of the window black.

usage: window_e2e.py WARENWETTE WARENWETTE_REPLAY
Exit 77 (skip) when Xvfb or its companions are missing, unless CI is set.
"""

import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 320, 200
# How long a wait may take on a loaded machine; each wait ends as soon as what it waits for holds.
PATIENCE = 60
TOOLS = ["Xvfb", "xdotool", "setxkbmap", "import", "convert", "xclip"]

# The same keys twice: as xdotool key symbols for the window, as a script for the replay.
# Up is refused with a beep, which no library may comment on stderr on a machine without sound.
# Ctrl+U clears a first try and Backspace removes a stray letter; the umlauts, "§" (Shift+3) and
# "¶" (AltGr+R) come from the German layout, "â" from its dead circumflex and "a". "§" shares
# code 21 with Ctrl+U and must be typed.
WINDOW_KEYS = ["2", "Return",
               "Up", "x", "y", "ctrl+u",
               "J", "odiaeresis", "r", "g", "x", "BackSpace", "space",
               "Adiaeresis", "ssharp", "udiaeresis", "shift+3", "ISO_Level3_Shift+r",
               "dead_circumflex", "a", "Return"]
REPLAY_SCRIPT = "2\n{Up}xy{Ctrl+U}J\u00f6rgx{Backspace} \u00c4\u00df\u00fc\u00a7\u00b6\u00e2\n"
# Frames of that script: 0001 the count, 0002 the first name, 0003 the second name.
FIRST_FRAME, TYPED_FRAME = "0001", "0003"
# Three players, two names pasted: one with a tab, "§" and a Windows line break (Ctrl+V), one
# with a Unix one (Shift+Ins); the replay types the same text. Frames 0003 and 0004 are the
# second and third name's prompts.
PASTES = [("ctrl+v", "\u00d6l\u00a7\tx\r\n", "0003"), ("shift+Insert", "Zw\u00e4i\n", "0004")]
PASTE_SCRIPT = "3\n\u00d6l\u00a7\tx\nZw\u00e4i\n"
# Ctrl+C at the count: the stop's key wait is frame 0002.
INTERRUPT_SCRIPT, INTERRUPT_FRAME = "{Ctrl+C}", "0002"


class Failure(Exception):
    pass


FAILURES = (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired)


def report(error):
    """Says what failed, with a tool's own words; the exit status 1."""
    print("FAIL: %s" % error, file=sys.stderr)
    if isinstance(error, subprocess.CalledProcessError):
        print(error.stderr.decode(errors="replace"), file=sys.stderr)
    return 1


def skip_or_fail(reason):
    if os.environ.get("CI"):
        print("FAIL: " + reason, file=sys.stderr)
        sys.exit(1)
    print("SKIP: " + reason)
    sys.exit(77)


def program_and_replay(usage, tools):
    """The game and the replay from the command line, once every tool the test needs is here."""
    if len(sys.argv) != 3:
        print(usage, file=sys.stderr)
        sys.exit(2)
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        skip_or_fail("missing " + ", ".join(missing))
    return sys.argv[1], sys.argv[2]


def read_ppm(data):
    """(width, height, rgb bytes) of a binary PPM as ImageMagick writes it."""
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failure("unexpected image format %r" % fields)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:at + 1 + width * height * 3]
    return width, height, pixels


def letterbox(width, height):
    """The 4:3 rectangle the window draws the picture into (as the backend computes it)."""
    if width * 3 > height * 4:
        w, h = (height * 4 + 1) // 3, height
    else:
        w, h = width, (width * 3 + 2) // 4
    return (width - w) // 2, (height - h) // 2, w, h


def picture_from_window(ppm, place=None):
    """The 320 x 200 picture seen in a window screenshot: the centre of every picture pixel, in
    the place given as (left, top, width, height), else in the window's letterbox."""
    width, height, pixels = read_ppm(ppm)
    left, top, w, h = place or letterbox(width, height)
    out = bytearray()
    for y in range(HEIGHT):
        sy = top + int((y + 0.5) * h / HEIGHT)
        for x in range(WIDTH):
            sx = left + int((x + 0.5) * w / WIDTH)
            at = (sy * width + sx) * 3
            out += pixels[at:at + 3]
    return bytes(out)


def whole_pixel_window(frame, width, height):
    """The window as --integer-scale draws the frame: the largest whole scale (5 x 6 or a
    multiple where that fits, else the same across and down) centred in the 4:3 place."""
    left, top, w, h = letterbox(width, height)
    times = min(w // (WIDTH * 5), h // (HEIGHT * 6))
    across, down = (5 * times, 6 * times) if times > 0 else (min(w // WIDTH, h // HEIGHT),) * 2
    left += (w - WIDTH * across) // 2
    top += (h - HEIGHT * down) // 2
    out = bytearray(width * height * 3)
    for y in range(HEIGHT * down):
        row = frame[(y // down) * WIDTH * 3:(y // down + 1) * WIDTH * 3]
        line = b"".join(row[x * 3:x * 3 + 3] * across for x in range(WIDTH))
        at = ((top + y) * width + left) * 3
        out[at:at + len(line)] = line
    return bytes(out)


def picture_from_frame(path):
    width, height, pixels = read_ppm(
        subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                       capture_output=True).stdout)
    if (width, height) != (WIDTH, HEIGHT):
        raise Failure("%s is %dx%d" % (path, width, height))
    return pixels


def differing_pixels(a, b):
    count = 0
    first = None
    for i in range(0, len(a), 3):
        if any(abs(a[i + c] - b[i + c]) > 2 for c in range(3)):
            count += 1
            if first is None:
                first = (i // 3 % WIDTH, i // 3 // WIDTH)
    return count, first


class Display:
    """A private Xvfb with a German keyboard layout."""

    def __init__(self, screen="1280x1024"):
        read_end, write_end = os.pipe()
        # -noreset: otherwise the server resets, and forgets the layout, whenever its last
        # client leaves, as setxkbmap does before the game connects.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        # The sound that SDL finds for itself, as on a player's machine: where there is none,
        # a beep must leave standard error clean.
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"):
            self.env.pop(name, None)
        # Sanitized builds: the system's X11 and D-Bus libraries keep memory to the end, and
        # SDL unloads them before the leak check could name them. Leaks in the game's own code
        # are caught by the headless tests.
        asan = self.env.get("ASAN_OPTIONS", "")
        self.env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"
        self.clipboard_owners = []
        self.run(["setxkbmap", "de"])
        if b"layout:     de" not in self.run(["setxkbmap", "-query"]):
            raise Failure("the German layout did not take")

    def run(self, command, timeout=10, **kwargs):
        return subprocess.run(command, env=self.env, check=True, capture_output=True,
                              timeout=timeout, **kwargs).stdout

    def set_clipboard(self, text):
        """Hands the text to a fresh clipboard owner, which serves it until the next takes over."""
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                                 env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        owner.stdin.write(text.encode())
        owner.stdin.close()
        self.clipboard_owners.append(owner)
        deadline = time.monotonic() + PATIENCE
        # Until the owner has taken the clipboard, reading it fails or gives the old text.
        while subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                             capture_output=True, timeout=10).stdout != text.encode():
            if time.monotonic() > deadline:
                raise Failure("the clipboard did not take the text")
            time.sleep(0.05)

    def stop(self):
        for owner in self.clipboard_owners:
            owner.kill()
            owner.wait()
        self.server.terminate()
        self.server.wait(timeout=5)


class Game:
    def __init__(self, display, program, arguments=()):
        self.display = display
        self.process = subprocess.Popen([program, *arguments], env=display.env,
                                        stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # This game's own window: a game before it may still have its window on the screen.
        found = display.run(["xdotool", "search", "--sync", "--onlyvisible",
                             "--pid", str(self.process.pid), "--name", "^WARENWETTE$"],
                            timeout=PATIENCE)
        self.window = found.split()[0].decode()

    def screenshot(self):
        return picture_from_window(
            self.display.run(["import", "-window", self.window, "-depth", "8", "ppm:-"]))

    def wait_for_whole_window(self, expected, what):
        """Waits until the whole window shows exactly these pixels (width x height RGB)."""
        deadline = time.monotonic() + PATIENCE
        while True:
            width, height, seen = read_ppm(
                self.display.run(["import", "-window", self.window, "-depth", "8", "ppm:-"]))
            if len(seen) == len(expected):
                count = sum(1 for i in range(0, len(seen), 3) if seen[i:i + 3] != expected[i:i + 3])
                if count == 0:
                    return
            else:
                count = "all"
            if time.monotonic() > deadline:
                raise Failure("%s: %s of the window's %dx%d pixels are not the picture scaled by "
                              "whole pixels" % (what, count, width, height))
            time.sleep(0.1)

    def wait_for_picture(self, expected, what, seconds=PATIENCE):
        deadline = time.monotonic() + seconds
        while True:
            seen = self.screenshot()
            count, first = differing_pixels(seen, expected)
            if count == 0:
                return
            if time.monotonic() > deadline:
                raise Failure("%s: %d pixels differ from the replay's frame, the first at %s"
                              % (what, count, first))
            time.sleep(0.1)

    def size(self):
        geometry = self.display.run(["xdotool", "getwindowgeometry", "--shell", self.window])
        values = dict(line.split("=") for line in geometry.decode().split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def resize(self, width, height):
        # Into the corner first: a screenshot only holds what lies on the screen.
        self.display.run(["xdotool", "windowmove", "--sync", self.window, "0", "0"])
        self.display.run(["xdotool", "windowsize", "--sync", self.window, str(width),
                          str(height)])
        time.sleep(0.3)  # long enough for a window that would snap back to do so
        if self.size() != (width, height):
            raise Failure("the window went from %dx%d to %dx%d" % ((width, height) + self.size()))

    def keys(self, names):
        self.display.run(["xdotool", "windowfocus", "--sync", self.window])
        self.display.run(["xdotool", "key", "--delay", "30"] + names)

    def ask_to_close(self):
        """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
        x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        connection = x11.XOpenDisplay(self.display.env["DISPLAY"].encode())
        if not connection:
            raise Failure("cannot connect to the display")
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(self.window)
        event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(connection, int(self.window), 0, 0, ctypes.byref(event))
        x11.XFlush(connection)
        x11.XCloseDisplay(connection)

    def exit_status(self, what):
        try:
            out, err = self.process.communicate(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("%s: the program did not end" % what)
        if self.process.returncode != 0 or err:
            raise Failure("%s: exit status %d, stderr: %s"
                          % (what, self.process.returncode, err.decode(errors="replace")))

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def replay_frame(replay, directory, script, frame):
    """The picture of one frame of a replay whose script ends while the game waits."""
    frames = os.path.join(directory, str(len(os.listdir(directory))))
    result = subprocess.run([replay, "--frames", frames, "-"], input=script.encode(),
                            capture_output=True, timeout=10)
    if result.returncode != 3:
        raise Failure("replay: status %d, %s" % (result.returncode, result.stderr.decode()))
    return picture_from_frame(os.path.join(frames, frame + ".png"))


def main():
    program, replay = program_and_replay(__doc__, TOOLS)

    with tempfile.TemporaryDirectory() as directory:
        try:
            frames = {
                FIRST_FRAME: replay_frame(replay, directory, REPLAY_SCRIPT, FIRST_FRAME),
                TYPED_FRAME: replay_frame(replay, directory, REPLAY_SCRIPT, TYPED_FRAME),
                INTERRUPT_FRAME: replay_frame(replay, directory, INTERRUPT_SCRIPT,
                                              INTERRUPT_FRAME),
                **{"pasted " + frame: replay_frame(replay, directory, PASTE_SCRIPT, frame)
                   for _, _, frame in PASTES},
            }
            display = Display()
        except FAILURES as error:
            return report(error)
        games = []
        try:
            game = Game(display, program)
            games.append(game)
            game.wait_for_picture(frames[FIRST_FRAME], "the count prompt")
            game.keys(WINDOW_KEYS)
            game.wait_for_picture(frames[TYPED_FRAME], "the second name's prompt")
            # Any size the user gives is kept, and the picture is redrawn letterboxed into it
            # (at over twice the size, so that each picture pixel has a clean centre to compare).
            for width, height in ((1200, 700), (900, 1000)):
                game.resize(width, height)
                game.wait_for_picture(frames[TYPED_FRAME], "the window at %dx%d" % (width, height))
            game.ask_to_close()
            game.exit_status("closing the window")

            # Whole pixels: 1000 x 700 leaves a 4:3 place of 933 x 700, twice the picture.
            game = Game(display, program, ["--integer-scale"])
            games.append(game)
            game.resize(1000, 700)
            game.wait_for_whole_window(whole_pixel_window(frames[FIRST_FRAME], 1000, 700),
                                       "--integer-scale at 1000x700")
            game.ask_to_close()
            game.exit_status("closing the window with whole pixels")

            game = Game(display, program)
            games.append(game)
            game.wait_for_picture(frames[FIRST_FRAME], "the count prompt")
            game.keys(["3", "Return"])
            # Each paste shown before the clipboard changes: the game reads it at the key.
            for chord, text, frame in PASTES:
                display.set_clipboard(text)
                game.keys([chord])
                game.wait_for_picture(frames["pasted " + frame], "after %s of %r" % (chord, text))
            game.process.send_signal(signal.SIGTERM)
            game.exit_status("SIGTERM")

            game = Game(display, program)
            games.append(game)
            game.wait_for_picture(frames[FIRST_FRAME], "the count prompt")
            game.keys(["ctrl+c"])
            game.wait_for_picture(frames[INTERRUPT_FRAME], "the stop after Ctrl+C")
            # Keys typed during the stop's short pause are dropped: press until one counts.
            deadline = time.monotonic() + PATIENCE
            while time.monotonic() < deadline:
                game.keys(["y"])
                try:
                    game.process.wait(timeout=0.5)
                    break
                except subprocess.TimeoutExpired:
                    pass
            game.exit_status("a key after Ctrl+C")
        except FAILURES as error:
            return report(error)
        finally:
            for game in games:
                game.kill()
            display.stop()
    print("ok: the window showed the replay's frames, typed, pasted and by whole pixels; "
          "closing, SIGTERM and Ctrl+C ended with 0 and nothing on stderr")
    return 0


if __name__ == "__main__":
    sys.exit(main())
