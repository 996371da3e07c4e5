#!/usr/bin/env python3
"""The real `warenwette --terminal` in a pseudo-terminal that answers the start-up queries as a
real, slow or broken terminal might: never, late, in pieces, with garbage, with sizes no screen
has, with strings of a megabyte. In every row the game must reach the name prompt after "2",
Enter; Ctrl+C and a key must end it with status 0; the recording must hold exactly the keys
typed; the terminal's settings must be as before and the alternate screen left; and stderr
must stay empty (so no sanitizer report either). A few rows end otherwise: the terminal lost,
or a stop while the terminal reads a large picture slowly.

usage: pty_answers_test.py WARENWETTE
Rows run in parallel; every wait polls for its condition with a deadline of a minute.
"""

import concurrent.futures
import dataclasses
import fcntl
import os
import random
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

DEADLINE = 60.0
QUERY_END = b"\x1b[c"  # the device attributes query closes the start-up queries
DA = b"\x1b[?62;22c"
DA_SIXEL = b"\x1b[?62;4;22c"
KITTY_OK = b"\x1b_Gi=31;OK\x1b\\"
DCS = b"\x1bP>|XTerm(379)\x1b\\"
MEGABYTE_APC = b"\x1b_G" + b"A" * (1 << 20) + b"\x1b\\"
TYPED = "2\n{Ctrl+C}x"  # the keys typed, as the recording writes them
IMAGE = re.compile(rb"\x1bP[0-9;]*q|\x1b_Ga=")


def cell(height, width):
    return b"\x1b[6;%d;%dt" % (height, width)


@dataclasses.dataclass
class Row:
    name: str
    # (seconds after the queries, bytes, one byte at a time)
    answers: list = dataclasses.field(default_factory=list)
    pixels: tuple = (0, 0)  # the kernel's window size in pixels
    cells: tuple = (25, 80)  # lines and columns
    arguments: tuple = ()
    shows_pixels: bool = False  # the picture comes in pixels, not in cells
    settle: float = 0.0  # silence the row needs before the first key
    keys_in_answers: bool = False  # "2", Enter come with the answers
    answer_at_stop: bytes = b""  # sent as the stop asks for a key, over its discard
    ending: str = "ctrl-c"  # or "lost", or "sigterm" as the first picture goes out
    stderr: str = ""  # a pattern stderr must match whole; empty stderr otherwise


def answer(delay, data, bytewise=False):
    return (delay, data, bytewise)


ROWS = [
    Row("never"),
    Row("at once", [answer(0, DA)]),
    Row("late 0.4 s", [answer(0.4, KITTY_OK + DA)]),
    Row("late 0.6 s", [answer(0.6, KITTY_OK + DA)]),
    Row("late 2 s", [answer(2.0, KITTY_OK + DA)]),
    Row("garbage", [answer(0, random.Random(7).randbytes(4096) + DA)]),
    Row("truncated", [answer(0, b"\x1b[?62;4")]),
    Row("truncated after the wait", [answer(0.7, b"\x1b_Gi=31;O")], settle=0.7),
    Row("byte by byte", [answer(0, KITTY_OK + DA, True)]),
    Row("byte by byte after the wait", [answer(0, DA), answer(0.6, KITTY_OK + DCS, True)]),
    Row("the kitty answer after the device attributes", [answer(0, DA), answer(0.05, KITTY_OK)]),
    Row("a late DCS answer", [answer(0, DA), answer(0.6, DCS)]),
    Row("the first keys right behind the answers", [answer(0.3, DA + b"2\r")],
        keys_in_answers=True),
    Row("a late kitty answer and the first keys in one block",
        [answer(0, DA), answer(0.6, KITTY_OK + b"2\r")], keys_in_answers=True),
    Row("a megabyte APC string in the wait", [answer(0, MEGABYTE_APC + DA)]),
    Row("a megabyte APC string after it", [answer(0, DA), answer(0.6, MEGABYTE_APC)]),
    Row("a megabyte APC string right behind the device attributes", [answer(0, DA + MEGABYTE_APC)]),
    Row("an APC string while the stop discards keys", [answer(0, DA)],
        answer_at_stop=b"\x1b_G" + b"A" * 40000 + b"\x1b\\"),
    Row("sixel with a real cell size", [answer(0, cell(20, 10) + DA_SIXEL)], shows_pixels=True),
    Row("the kernel's window of 4000 pixels", [answer(0, DA_SIXEL)], pixels=(4000, 4000),
        shows_pixels=True),
    # 320 x 208 pixels above the last line: the picture fits at 1 x 1 in fewer than 40 x 25 cells.
    Row("pixels in a window of 54 x 17 cells", [answer(0, DA_SIXEL)], cells=(17, 54),
        pixels=(324, 221), shows_pixels=True),
    Row("pixels forced where the terminal offers none", [answer(0, DA)],
        arguments=("--terminal-graphics=pixels",),
        stderr=r"warenwette: the terminal did not say that it shows images.*blocks.*\n"),
    Row("the terminal lost", [answer(0, DA)], ending="lost",
        stderr=r"warenwette: the terminal was lost\n"),
    Row("SIGTERM while the first picture goes out", [answer(0, DA_SIXEL)], pixels=(4000, 4000),
        shows_pixels=True, ending="sigterm"),
] + [
    Row("a cell of %d" % size, [answer(0, cell(size, size) + DA_SIXEL)])
    for size in (0, -20, 1, 4000, 20000, 2147483647)
] + [
    Row("a cell of 2147483647 x 2147483647 wide", [answer(0, cell(20, 2147483647) + DA_SIXEL)]),
    Row("a cell beyond an int", [answer(0, cell(99999999999, 10) + DA_SIXEL)]),
] + [
    Row("the kernel's window of %d pixels" % size, [answer(0, DA_SIXEL)], pixels=(size, size))
    for size in (1, 20000, 65535)
]


class Failure(Exception):
    pass


def screen_text(data):
    """The characters written, with the escape sequences taken out."""
    text = re.sub(rb"\x1b(\[[0-?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[78=>])", b"", data)
    return text.decode("utf-8", "replace")


class Terminal:
    """One game on a pseudo-terminal (80 x 25 cells unless the row says), and what it wrote."""

    def __init__(self, game, row, directory):
        self.row = row
        self.master, self.slave = os.openpty()
        os.set_blocking(self.master, False)  # a game that stops reading must not hold the test
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", *row.cells, *row.pixels))
        self.before = termios.tcgetattr(self.slave)
        self.recording = os.path.join(directory, "recording")
        self.error_path = os.path.join(directory, "stderr")
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WARENWETTE_TERMINAL_GRAPHICS",
                            "COLORTERM")}
        env.update(TERM="xterm-256color", LC_ALL="C.UTF-8", TZ="UTC")
        with open(self.error_path, "wb") as errors:
            self.process = subprocess.Popen(
                [game, "--terminal", "--record", self.recording, *row.arguments],
                stdin=self.slave, stdout=self.slave, stderr=errors, env=env,
                start_new_session=True, close_fds=True)
        self.output = b""
        self.pending = []  # answers still to send: (when, bytes, bytewise)
        self.reading = True

    def pump(self, seconds):
        """Reads what the game writes and sends the answers that are due, for a while."""
        end = time.monotonic() + seconds
        while True:
            now = time.monotonic()
            for item in [p for p in self.pending if p[0] <= now]:
                self.pending.remove(item)
                when, data, bytewise = item
                if bytewise and len(data) > 1:
                    self.write(data[:1])
                    self.pending.append((now + 0.005, data[1:], True))
                else:
                    self.write(data)
            left = end - now
            if left <= 0:
                return
            if not self.reading:
                time.sleep(min(left, 0.01))
                continue
            ready, _, _ = select.select([self.master], [], [], min(left, 0.01))
            if ready:
                try:
                    self.output += os.read(self.master, 1 << 16)
                except OSError:
                    time.sleep(0.01)

    def write(self, data):
        """Types the bytes, as fast as the game takes them; what an ended game left is dropped."""
        deadline = time.monotonic() + DEADLINE
        while data and self.process.poll() is None:
            if time.monotonic() > deadline:
                raise Failure("the game took no input for a minute")
            try:
                data = data[os.write(self.master, data):]
            except BlockingIOError:
                self.pump(0.01)

    def wait_for(self, what, condition):
        deadline = time.monotonic() + DEADLINE
        while not condition():
            if time.monotonic() > deadline:
                raise Failure("%s did not come; the screen showed: %r"
                              % (what, screen_text(self.output)[-400:]))
            if self.process.poll() is not None and what != "the end":
                with open(self.error_path, encoding="utf-8", errors="replace") as errors:
                    raise Failure("the game ended (status %d) before %s: %s"
                                  % (self.process.returncode, what, errors.read()))
            self.pump(0.02)

    def pump_until_end(self, seconds):
        end = time.monotonic() + seconds
        while self.process.poll() is None and time.monotonic() < end:
            self.pump(0.02)

    def shown_since(self, offset, text):
        if self.row.shows_pixels:
            return IMAGE.search(self.output, offset) is not None
        return text in screen_text(self.output[offset:])

    def type(self, keys):
        offset = len(self.output)
        self.write(keys)
        return offset

    def finish(self):
        self.wait_for("the end", lambda: self.process.poll() is not None)
        self.pump(0.05)
        return self.process.returncode

    def close_master(self):
        """The terminal goes away: its window closed, its connection dropped."""
        os.close(self.master)
        self.master = -1
        self.reading = False

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.master >= 0:
            self.close_master()
        os.close(self.slave)


def recorded_keys(path):
    with open(path, encoding="utf-8") as recording:
        return re.sub(r"\{(Pause|Clock) [^}]*\}", "", recording.read())


def play_row(game, row):
    with tempfile.TemporaryDirectory(prefix="warenwette-pty-") as directory:
        terminal = Terminal(game, row, directory)
        try:
            return check_row(terminal, row)
        finally:
            terminal.close()


def check_row(terminal, row):
    terminal.wait_for("the start-up queries", lambda: QUERY_END in terminal.output)
    start = time.monotonic()
    terminal.pending = [(start + delay, data, bytewise) for delay, data, bytewise in row.answers]
    if row.ending == "sigterm":
        return check_sigterm(terminal)
    terminal.wait_for("the first prompt", lambda: terminal.shown_since(0, "MITSPIELER"))
    terminal.wait_for("every answer sent", lambda: not terminal.pending)
    terminal.pump(row.settle)
    offset = 0 if row.keys_in_answers else terminal.type(b"2\r")
    terminal.wait_for("the name prompt", lambda: terminal.shown_since(offset, "ihr Name"))
    if row.ending == "lost":
        terminal.close_master()
        status = terminal.finish()
        expected_status, expected_keys = 1, "2\n"
    else:
        offset = terminal.type(b"\x03")
        terminal.wait_for("the stop's key wait",
                          lambda: terminal.shown_since(offset, "Beliebige Taste"))
        # In pieces 0.2 s apart over more than the stop's pause, so that its discard comes
        # between two of them.
        now, piece = time.monotonic(), 4096
        terminal.pending = [(now + 0.2 * i, row.answer_at_stop[at:at + piece], False)
                            for i, at in enumerate(range(0, len(row.answer_at_stop), piece))]
        # Keys typed in the stop's short pause are discarded: one is typed each second until
        # one is taken, and only that one is recorded.
        while terminal.process.poll() is None:
            terminal.type(b"x")
            terminal.pump_until_end(1.0)
        status = terminal.finish()
        expected_status, expected_keys = 0, TYPED
    problems = []
    if status != expected_status:
        problems.append("status %d, not %d" % (status, expected_status))
    keys = recorded_keys(terminal.recording)
    if keys != expected_keys:
        problems.append("recorded %r, typed %r" % (keys, expected_keys))
    with open(terminal.error_path, encoding="utf-8", errors="replace") as errors:
        error_text = errors.read()
    if not re.fullmatch(row.stderr, error_text, re.DOTALL):
        problems.append("stderr: %r" % error_text)
    if row.ending != "lost":
        problems += restored(terminal)
    report(problems)


def check_sigterm(terminal):
    """SIGTERM as soon as the first picture starts to arrive: the game ends on the normal road."""
    terminal.wait_for("a picture under way", lambda: IMAGE.search(terminal.output))
    stopped = time.monotonic()
    terminal.process.send_signal(signal.SIGTERM)
    status = terminal.finish()
    print("%s: ended %.2f s after SIGTERM" % (terminal.row.name, time.monotonic() - stopped))
    problems = []
    if recorded_keys(terminal.recording) != "":
        problems.append("keys recorded that nobody typed")
    if status != 0:
        problems.append("status %d, not 0" % status)
    problems += restored(terminal)
    report(problems)


def restored(terminal):
    """What of the terminal was not given back."""
    problems = []
    if termios.tcgetattr(terminal.slave) != terminal.before:
        problems.append("the terminal settings were not given back")
    if terminal.output.rfind(b"\x1b[?1049l") < terminal.output.rfind(b"\x1b[?1049h"):
        problems.append("the alternate screen was not left")
    return problems


def report(problems):
    if problems:
        raise Failure("; ".join(problems))


CELL_QUESTION = b"\x1b[16t"


def check_cell_answers(game):
    """After every window change the game asks for the cell size again and follows the answer:
    the same size is the whole picture again once the window is still, a new size a new picture
    in pixels, one that makes no sense the picture in cells, and a good one after it pixels
    again. The keys typed after them still reach the game."""
    row = Row("cell sizes asked again", [answer(0, cell(20, 10) + DA_SIXEL)], shows_pixels=True)
    with tempfile.TemporaryDirectory(prefix="warenwette-pty-") as directory:
        terminal = Terminal(game, row, directory)
        try:
            terminal.wait_for("the start-up queries", lambda: QUERY_END in terminal.output)
            terminal.pending = [(time.monotonic(), data, False) for _, data, _ in row.answers]
            terminal.wait_for("the first picture", lambda: IMAGE.search(terminal.output))
            # The same size first: only the whole picture drawn again once the size is still
            # brings an image.
            for answered, pixels in ((cell(20, 10), True), (cell(15, 9), True),
                                     (cell(0, 9), False), (cell(20, 10), True)):
                offset = len(terminal.output)
                terminal.process.send_signal(signal.SIGWINCH)
                terminal.wait_for("the question for the cell size",
                                  lambda: CELL_QUESTION in terminal.output[offset:])
                offset = terminal.type(answered)
                if pixels:
                    terminal.wait_for("a picture at %r" % answered,
                                      lambda: IMAGE.search(terminal.output, offset))
                else:
                    terminal.wait_for("the picture in cells after %r" % answered,
                                      lambda: "MITSPIELER" in screen_text(terminal.output[offset:]))
            for keys, what in ((b"2\r", "the name prompt"), (b"\x03", "the stop's key wait")):
                offset = terminal.type(keys)
                terminal.wait_for(what, lambda: terminal.shown_since(offset, ""))
            while terminal.process.poll() is None:
                terminal.type(b"x")
                terminal.pump_until_end(1.0)
            problems = [] if terminal.finish() == 0 else ["status %d" % terminal.process.returncode]
            if recorded_keys(terminal.recording) != TYPED:
                problems.append("recorded %r" % recorded_keys(terminal.recording))
            report(problems + restored(terminal))
        finally:
            terminal.close()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    game = sys.argv[1]
    failed = 0
    try:
        check_cell_answers(game)
        print("ok: cell sizes asked again")
    except Exception as error:  # noqa: BLE001
        failed += 1
        print("FAIL: cell sizes asked again: %s" % error)
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        futures = {pool.submit(play_row, game, row): row for row in ROWS}
        for future in concurrent.futures.as_completed(futures):
            row = futures[future]
            try:
                future.result()
                print("ok: %s" % row.name)
            except Exception as error:  # noqa: BLE001 (every row reports, whatever broke)
                failed += 1
                print("FAIL: %s: %s" % (row.name, error))
    print("%d of %d rows failed" % (failed, len(ROWS)) if failed else "all rows held")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
