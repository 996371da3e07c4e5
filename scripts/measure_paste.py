#!/usr/bin/env python3
"""Measures a paste into a player's name: how long the game is busy from the paste until it has
shown the result, and the CPU it uses. In a terminal, tmux's paste-buffer puts 100,000
characters into an 80 x 25 pane. In the window under a private Xvfb, the same 100,000
characters are put on the clipboard (xclip) and pasted with Ctrl+V; for comparison, bursts of
key presses are sent at once through XTEST: 1,000, 5,000 and 10,000 of them (SDL's X11 input
takes time that grows with the square of a burst, so 100,000 at once take minutes there). The
line keeps 255 characters and refuses the rest.

usage: scripts/measure_paste.py [WARENWETTE]   (default: build/app/warenwette)
Needs tmux, Xvfb, xdotool and xclip. Prints its findings; judges nothing.
"""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PASTED = 100000
WINDOW_BURSTS = (1000, 5000, 10000)
HERTZ = os.sysconf("SC_CLK_TCK")
MARKER = "ende"


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def busy_until_idle(pid, start, quiet=0.5):
    """Seconds from start until the game last used CPU, and the CPU seconds it used meanwhile,
    once it has been idle for quiet seconds."""
    first = last = cpu_ticks(pid)
    changed = time.monotonic()
    while time.monotonic() - changed < quiet:
        time.sleep(0.002)
        ticks = cpu_ticks(pid)
        if ticks != last:
            last = ticks
            changed = time.monotonic()
    return changed - start, (last - first) / HERTZ


def paste_text():
    # Lower-case letters only, so that every character is one plain key press in the window.
    letters = "abcdefghijklmnopqrstuvwx"
    head = (letters * 11)[:251] + MARKER
    return head + "y" * (PASTED - len(head))


def measure_terminal(program):
    work = tempfile.mkdtemp()
    socket = "warenwette-paste-%d" % os.getpid()

    def tmux(*args):
        return subprocess.run(["tmux", "-L", socket, "-f", "/dev/null"] + list(args),
                              capture_output=True, text=True)

    try:
        pid_file = os.path.join(work, "pid")
        paste_file = os.path.join(work, "paste")
        with open(paste_file, "w") as paste:
            paste.write(paste_text())
        env_line = "env -u DISPLAY -u WAYLAND_DISPLAY TERM=tmux-256color LANG=C.UTF-8"
        tmux("new-session", "-d", "-s", "m", "-x", "80", "-y", "25",
             "sh -c 'echo $$ > %s; exec %s %s'" % (pid_file, env_line, program))
        deadline = time.monotonic() + 10
        while not os.path.exists(pid_file) and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(1.0)
        with open(pid_file) as pid_text:
            pid = int(pid_text.read())
        tmux("send-keys", "-t", "m", "-l", "1")
        tmux("send-keys", "-t", "m", "Enter")
        time.sleep(1.0)
        tmux("load-buffer", "-b", "name", paste_file)
        ticks = cpu_ticks(pid)
        start = time.monotonic()
        tmux("paste-buffer", "-b", "name", "-t", "m")
        shown = None
        while shown is None and time.monotonic() - start < 60:
            if MARKER in tmux("capture-pane", "-p", "-t", "m").stdout:
                shown = time.monotonic() - start
        busy, _ = busy_until_idle(pid, start)
        cpu = (cpu_ticks(pid) - ticks) / HERTZ
        print("terminal   %d-character paste into a name: shown after %s, busy %.0f ms, "
              "%.0f ms CPU" % (PASTED, "%.0f ms" % (shown * 1000) if shown else "never",
                               busy * 1000, cpu * 1000))
    finally:
        tmux("kill-server")
        shutil.rmtree(work, ignore_errors=True)


class Keyboard:
    """Sends key presses to the X server through XTEST, without waiting for each."""

    def __init__(self, display):
        x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.x11 = x11
        self.connection = x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise SystemExit("cannot connect to display " + display)
        self.codes = {}

    def code(self, name):
        if name not in self.codes:
            keysym = self.x11.XStringToKeysym(name.encode())
            self.codes[name] = self.x11.XKeysymToKeycode(self.connection, keysym)
        return self.codes[name]

    def type(self, text):
        for character in text:
            self.xtst.XTestFakeKeyEvent(self.connection, self.code(character), 1, 0)
            self.xtst.XTestFakeKeyEvent(self.connection, self.code(character), 0, 0)
        self.x11.XSync(self.connection, 0)

    def press(self, name):
        self.type([name])

    def chord(self, modifier, name):
        for code, down in ((modifier, 1), (name, 1), (name, 0), (modifier, 0)):
            self.xtst.XTestFakeKeyEvent(self.connection, self.code(code), down, 0)
        self.x11.XSync(self.connection, 0)


def measure_clipboard(game, keyboard, env):
    """Ctrl+V of 100,000 characters on the clipboard, from the key until the game is idle."""
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], env=env,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        owner.stdin.write(paste_text().encode())
        owner.stdin.close()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and len(subprocess.run(
                ["xclip", "-o", "-selection", "clipboard"], env=env,
                capture_output=True).stdout) != PASTED:
            time.sleep(0.1)
        keyboard.press("Escape")  # an empty line again
        busy_until_idle(game.pid, time.monotonic())
        ticks = cpu_ticks(game.pid)
        start = time.monotonic()
        keyboard.chord("Control_L", "v")
        busy, _ = busy_until_idle(game.pid, start)
        cpu = (cpu_ticks(game.pid) - ticks) / HERTZ
        print("window     %d-character paste into a name (Ctrl+V): the game busy %.0f ms from "
              "the key, %.0f ms CPU" % (PASTED, busy * 1000, cpu * 1000))
    finally:
        owner.kill()
        owner.wait()


def measure_window(program):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1280x1024x24", "-nolisten", "tcp"], pass_fds=[write_end],
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("WAYLAND_DISPLAY", None)
    with os.fdopen(read_end) as pipe:
        env["DISPLAY"] = ":" + pipe.readline().strip()
    game = None
    try:
        game = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL)
        window = None
        deadline = time.monotonic() + 10
        while window is None and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    "^WARENWETTE$"], env=env, capture_output=True).stdout.split()
            window = found[0].decode() if found else None
            time.sleep(0.1)
        if window is None:
            print("window     no window appeared")
            return
        time.sleep(1.0)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
        subprocess.run(["xdotool", "type", "1"], env=env)
        subprocess.run(["xdotool", "key", "Return"], env=env)
        time.sleep(1.0)
        keyboard = Keyboard(env["DISPLAY"])
        measure_clipboard(game, keyboard, env)
        for count in WINDOW_BURSTS:
            keyboard.press("Escape")  # an empty line again
            busy_until_idle(game.pid, time.monotonic())
            ticks = cpu_ticks(game.pid)
            start = time.monotonic()
            keyboard.type(paste_text()[:count])
            sent = time.monotonic() - start
            busy, _ = busy_until_idle(game.pid, start)
            cpu = (cpu_ticks(game.pid) - ticks) / HERTZ
            print("window     %d key presses at once into a name: sent in %.0f ms, the game busy "
                  "%.0f ms from the first, %.0f ms CPU" % (count, sent * 1000, busy * 1000,
                                                          cpu * 1000))
    finally:
        if game:
            game.terminate()
            game.wait(timeout=5)
        server.terminate()
        server.wait()


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(ROOT, "build", "app", "warenwette"))
    if not os.access(program, os.X_OK):
        raise SystemExit("no program at %s: build it first" % program)
    measure_terminal(program)
    measure_window(program)


if __name__ == "__main__":
    main()
