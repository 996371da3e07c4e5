#!/usr/bin/env python3
"""Measures the window program: the time from start to the window and to the first frame that
shows the game's picture, and the CPU it uses over five seconds while it waits for a key (once
more after a refused key's beep). Set SDL_AUDIODRIVER=dummy where there is no sound device.

usage: scripts/measure_window.py [--here] [WARENWETTE]
  WARENWETTE  the program (default: build/app/warenwette)
  --here      use the current DISPLAY instead of a private Xvfb
Needs Xvfb (unless --here) and xdotool. Prints its findings; judges nothing.
"""

import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

WAIT_SECONDS = 5.0


class Screen:
    """Reads window pixels straight from the X server, fast enough to poll every few ms."""

    def __init__(self, display):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        x = self.x11
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XGetImage.restype = ctypes.c_void_p
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        # A window that is not mapped yet gives BadMatch; ignore it instead of exiting.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda d, e: 0)
        x.XSetErrorHandler(ctypes.cast(self.handler, ctypes.c_void_p))
        self.connection = x.XOpenDisplay(display.encode())
        if not self.connection:
            raise SystemExit("cannot connect to display " + display)

    def shows_something(self, window, width, height):
        """True when any pixel of the window is not black."""

        class Image(ctypes.Structure):
            _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                        ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                        ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                        ("bytes_per_line", ctypes.c_int)]

        address = self.x11.XGetImage(self.connection, window, 0, 0, width, height,
                                     0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
        if not address:
            return False
        image = Image.from_address(address)
        data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
        self.x11.XFree(image.data)
        self.x11.XFree(address)
        return data.strip(b"\0") != b""


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def context_switches(pid):
    """Summed over all threads: a thread that wakes up regularly shows here."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as status:
            total += sum(int(line.split()[1]) for line in status if line.startswith(
                ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
    return total


def measure_wait(pid, what):
    ticks, switches = cpu_ticks(pid), context_switches(pid)
    time.sleep(WAIT_SECONDS)
    ticks = cpu_ticks(pid) - ticks
    switches = context_switches(pid) - switches
    hertz = os.sysconf("SC_CLK_TCK")
    print("CPU over %.0f s %s: %.2f %% (%d ticks of 1/%d s), %d context switches"
          % (WAIT_SECONDS, what, 100.0 * ticks / hertz / WAIT_SECONDS, ticks, hertz, switches))


def main():
    args = sys.argv[1:]
    here = "--here" in args
    args = [a for a in args if a != "--here"]
    program = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "build", "app",
                                                "warenwette")
    env = dict(os.environ)
    server = None
    if not here:
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                   "1280x1024x24", "-nolisten", "tcp"], pass_fds=[write_end],
                                  stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            env["DISPLAY"] = ":" + pipe.readline().strip()
        env.pop("WAYLAND_DISPLAY", None)
    screen = Screen(env["DISPLAY"])
    try:
        start = time.monotonic()
        game = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL)
        window = None
        while window is None and time.monotonic() - start < 10:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    "^WARENWETTE$"], env=env, capture_output=True).stdout.split()
            window = int(found[0]) if found else None
        if window is None:
            raise SystemExit("no window appeared")
        mapped = time.monotonic()
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)],
                                  env=env, capture_output=True, text=True).stdout
        size = dict(line.split("=") for line in geometry.split())
        width, height = int(size["WIDTH"]), int(size["HEIGHT"])
        while not screen.shows_something(window, width, height):
            if time.monotonic() - start > 10:
                raise SystemExit("the window stayed black")
            time.sleep(0.002)
        shown = time.monotonic()

        print("window %dx%d" % (width, height))
        print("start to visible window:    %6.1f ms" % ((mapped - start) * 1000))
        print("start to first shown frame: %6.1f ms" % ((shown - start) * 1000))

        time.sleep(1.0)  # let start-up work settle before measuring the wait
        measure_wait(game.pid, "at the count prompt's key wait")
        # Up is refused with a beep; the sound must not keep the process busy afterwards.
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=env)
        subprocess.run(["xdotool", "key", "Up"], env=env)
        time.sleep(1.0)
        measure_wait(game.pid, "at the same wait after a beep")
        game.terminate()
        game.wait(timeout=5)
        print("exit status after SIGTERM: %d" % game.returncode)
    finally:
        if server:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
