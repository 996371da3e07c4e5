#!/usr/bin/env python3
"""Feeds warenwette-replay the inputs a new user might give it, good and bad, and checks for
each its exit status, its message on standard error and, through /usr/bin/time, its peak memory.

usage: replay_bad_input_test.py REPLAY VERSION SOURCE_DIR [--sanitized]
With --sanitized (an AddressSanitizer build) no address space cap is set, since the sanitizer
reserves more than any cap would allow, and the memory bounds are wider.
"""

import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

REPLAY, VERSION, SOURCE_DIR = sys.argv[1:4]
SANITIZED = "--sanitized" in sys.argv[4:]
MIB = 1024 * 1024
LIMIT = 16 * MIB  # the script size limit the README names
MEMORY_SCALE = 4 if SANITIZED else 1


def cap_address_space():
    # Today's fault grew to 8 GB; with the cap such a run fails fast instead of eating the
    # machine.
    resource.setrlimit(resource.RLIMIT_AS, (512 * MIB, 512 * MIB))


def run(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, capped=False):
    """Runs the replay under /usr/bin/time -v; gives status, output, errors and peak KiB."""
    with tempfile.NamedTemporaryFile("r") as report:
        result = subprocess.run(
            ["/usr/bin/time", "-v", "-o", report.name, REPLAY] + arguments,
            stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
            preexec_fn=cap_address_space if capped and not SANITIZED else None)
        found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", report.read())
    output = result.stdout.decode("utf-8", "replace") if result.stdout is not None else ""
    return (result.returncode, output, result.stderr.decode("utf-8", "replace"),
            int(found.group(1)) if found else 0)


def run_with_closed_stdin(arguments):
    result = subprocess.run(["bash", "-c", 'exec "$0" "$@" <&-', REPLAY] + arguments,
                            capture_output=True)
    return result.returncode, result.stdout.decode(), result.stderr.decode(), 0


class Scratch:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="warenwette-replay-bad-input-")

    def path(self, *names):
        return os.path.join(self.root, *names)

    def frames_failing_at(self, name):
        """A frames folder in which the file name cannot be written: it is /dev/full."""
        folder = tempfile.mkdtemp(dir=self.root)
        os.symlink("/dev/full", os.path.join(folder, name))
        return folder

    def small_tmpfs(self):
        """A real full disk: a 64 KiB tmpfs, when this machine lets us mount one."""
        folder = tempfile.mkdtemp(dir=self.root)
        if os.geteuid() != 0 or shutil.which("mount") is None:
            return None
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", folder],
                                 capture_output=True)
        return folder if mounted.returncode == 0 else None

    def close(self):
        for line in open("/proc/mounts"):
            point = line.split()[1]
            if point.startswith(self.root):
                subprocess.run(["umount", point])
        shutil.rmtree(self.root)


def main():
    scratch = Scratch()
    failures = []
    try:
        check_all(scratch, failures)
    finally:
        scratch.close()
    for failure in failures:
        print("FAIL:", failure)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


def check_all(scratch, failures):
    two_players = os.path.join(SOURCE_DIR, "examples", "two-players.txt")
    whole_game = os.path.join(SOURCE_DIR, "examples", "whole-game.txt")
    names = scratch.path("names.txt")
    with open(names, "w") as script:
        script.write("2\nAnna\nBert\n")
    bad_code = scratch.path("bad-code.txt")
    with open(bad_code, "w") as script:
        script.write("{#999999999999999999999}")
    over_limit = scratch.path("over-limit.txt")
    with open(over_limit, "wb") as script:
        script.write(b"a" * (LIMIT + 1))

    baseline = run([names])[3]
    small = 16 * MIB * MEMORY_SCALE  # a run that holds next to nothing
    # The keys of a script at the limit, three bytes each, with the vector's growth.
    at_limit = 96 * MIB * MEMORY_SCALE

    def frames_listing_and_end(folder):
        return os.path.exists(os.path.join(folder, "end.txt"))

    png_fails = scratch.frames_failing_at("0001.png")
    text_fails = scratch.frames_failing_at("0002.txt")
    tmpfs = scratch.small_tmpfs()
    frames_to_full_stdout = scratch.path("frames-full-stdout")

    # name, how to run it, status, message (a regular expression, or "" for no message),
    # the most memory above the baseline, a further check or None
    rows = [
        ("/dev/zero under a memory cap", lambda: run(["/dev/zero"], capped=True), 2,
         r"^warenwette-replay: /dev/zero:1:1: the character U\+0000 is not in code page 437\n$",
         small, None),
        ("standard input from /dev/zero",
         lambda: run(["-"], stdin=open("/dev/zero", "rb"), capped=True), 2,
         r"^warenwette-replay: <stdin>:1:1: the character U\+0000 is not in code page 437\n$",
         small, None),
        ("/dev/urandom", lambda: run(["/dev/urandom"], capped=True), 2,
         r"^warenwette-replay: /dev/urandom:\d+:\d+: ", small, None),
        ("a directory", lambda: run([scratch.root]), 2,
         "^warenwette-replay: cannot read the script %s: Is a directory\n$"
         % re.escape(scratch.root), small, None),
        ("a directory as standard input",
         lambda: run(["-"], stdin=os.open(scratch.root, os.O_RDONLY)), 2,
         r"^warenwette-replay: cannot read the script <stdin>: Is a directory\n$", small, None),
        ("a closed standard input", lambda: run_with_closed_stdin([]), 2,
         r"^warenwette-replay: cannot read the script <stdin>: Bad file descriptor\n$", None,
         None),
        ("a script over the limit", lambda: run([over_limit]), 2,
         "^warenwette-replay: %s: the script is longer than 16 MiB, the most it may have\n$"
         % re.escape(over_limit), at_limit, None),
        ("a script over the limit on standard input",
         lambda: run(["-"], stdin=open(over_limit, "rb")), 2,
         "^warenwette-replay: <stdin>: the script is longer than 16 MiB", at_limit, None),
        ("a frame's picture cannot be written",
         lambda: run(["--frames", png_fails, names]), 4,
         "^warenwette-replay: cannot write %s/0001.png: No space left on device\n$"
         % re.escape(png_fails), small,
         lambda output: output == "" and not frames_listing_and_end(png_fails)),
        ("a later frame's text cannot be written",
         lambda: run(["--frames", text_fails, names]), 4,
         "^warenwette-replay: cannot write %s/0002.txt: No space left on device\n$"
         % re.escape(text_fails), small,
         lambda output: output == "0001 line\n" and not frames_listing_and_end(text_fails)),
        ("standard output is full, with frames",
         lambda: run(["--frames", frames_to_full_stdout, names], stdout=open("/dev/full", "w")),
         4, r"^warenwette-replay: cannot write to standard output: No space left on device\n$",
         small, lambda output: not frames_listing_and_end(frames_to_full_stdout)),
        ("--help to a full standard output", lambda: run(["--help"], stdout=open("/dev/full", "w")),
         4, r"^warenwette-replay: cannot write to standard output: No space left on device\n$",
         small, None),
        ("--version to a full standard output",
         lambda: run(["--version"], stdout=open("/dev/full", "w")), 4,
         r"^warenwette-replay: cannot write to standard output: No space left on device\n$",
         small, None),
        ("--help", lambda: run(["--help"]), 0, "", small,
         lambda output: output.startswith("usage: warenwette-replay ") and "--version" in output),
        ("--version", lambda: run(["--version"]), 0, "", small,
         lambda output: output == "warenwette-replay %s\n" % VERSION),
        ("--clock with leading zeros", lambda: run(["--clock", "0000000000000000001", names]), 3,
         r"^warenwette-replay: the script ended while the game waits for a key\n$", small, None),
        ("a raw code out of range", lambda: run([bad_code]), 2,
         r"^warenwette-replay: %s:1:1: the code in \{#999999999999999999999\} is out of range "
         r"\(1\.\.255\)\n$" % re.escape(bad_code), small, None),
        # What worked before keeps its status and message.
        ("a whole game", lambda: run(["--clock", "43200,43260,50000.25", whole_game]), 0, "",
         small, None),
        ("a script that ends in a round", lambda: run([two_players]), 3,
         r"^warenwette-replay: the script ended while the game waits for a key\n$", small, None),
        ("an unknown key", lambda: run(["-"], stdin=open_text(scratch, "1\nab{Nope}")), 2,
         r"^warenwette-replay: <stdin>:2:3: unknown key \{Nope\}\n$", small, None),
        ("a prize that cannot be played",
         lambda: run(["-"], stdin=open_text(scratch, "{Prize Butter;2}\n{Prize Kaffee;0}1\n")), 2,
         r"^warenwette-replay: <stdin>:2:15: the price \"0\" is below 1 \(prices are from 1 to "
         r"32767\)\n$", small, None),
        ("a bad clock", lambda: run(["--clock", "86400"]), 2,
         r"^warenwette-replay: bad --clock: reading 1 \(\"86400\"\) is not a number of seconds",
         small, None),
        ("an unknown option", lambda: run(["--speed", "3"]), 2,
         r"^warenwette-replay: unknown option --speed\nusage: ", small, None),
        ("a missing script", lambda: run(["/nonexistent/script.txt"]), 2,
         r"^warenwette-replay: cannot read the script /nonexistent/script.txt: No such file",
         small, None),
        ("a frames path that is a file", lambda: run(["--frames", names, names]), 2,
         "^warenwette-replay: cannot make the frames directory %s\n$" % re.escape(names),
         small, None),
    ]
    if tmpfs is not None:
        rows.append(("a full disk (a 64 KiB tmpfs)",
                     lambda: run(["--clock", "43200,43260,50000.25", "--frames", tmpfs,
                                  whole_game]), 4,
                     "^warenwette-replay: cannot write %s/\\d{4}\\.(txt|png): No space left on "
                     "device\n$" % re.escape(tmpfs), small,
                     lambda output: not frames_listing_and_end(tmpfs)))
    else:
        print("skipped: a full disk on a tmpfs (needs root and mount); the /dev/full rows stand in")

    for name, command, status, message, memory, further in rows:
        got_status, output, errors, peak = command()
        problems = []
        if got_status != status:
            problems.append("status %d, not %d" % (got_status, status))
        if message == "" and errors != "":
            problems.append("unexpected message %r" % errors)
        if message != "" and not re.search(message, errors):
            problems.append("message %r does not match %r" % (errors, message))
        if memory is not None and peak - baseline > memory // 1024:
            problems.append("peak memory %d KiB, %d KiB above the baseline %d KiB"
                            % (peak, peak - baseline, baseline))
        if further is not None and not further(output):
            problems.append("output %r is not as expected" % output[:200])
        print("%-48s status %d, peak %6d KiB%s" % (name, got_status, peak,
                                                   "" if not problems else "  <-- FAIL"))
        failures.extend("%s: %s" % (name, problem) for problem in problems)


def open_text(scratch, text):
    path = scratch.path("script-%d.txt" % abs(hash(text)))
    with open(path, "w") as script:
        script.write(text)
    return open(path, "rb")


if __name__ == "__main__":
    sys.exit(main())
