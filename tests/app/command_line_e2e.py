#!/usr/bin/env python3
"""The real program's command line: what --help and --version print, and the status and the one
line of every kind of command line it cannot use or place it cannot start in; a prize list that
cannot be used: missing, a directory, a file of faults, a file of 2 MiB, each with its lines on
standard error before anything starts, and a recording's file left as it was.

usage: command_line_e2e.py WARENWETTE VERSION
"""

import os
import re
import subprocess
import sys
import tempfile

# (arguments, status, pattern that standard output matches, pattern that the one line of
# standard error matches, or None for no line at all)
CASES = [
    (["--help"], 0, r"^usage: warenwette \[OPTION\]\.\.\.\n(.*\n)*  --record FILE ", None),
    (["--version"], 0, r"^warenwette {version}\n$", None),
    (["--window", "--help"], 0, r"^usage: ", None),
    (["--bogus"], 2, r"^$",
     r"^warenwette: unknown option '--bogus' \(see 'warenwette --help'\)$"),
    (["--record"], 2, r"^$", r"^warenwette: option '--record' needs a value FILE \(see "),
    (["--play", "x", "--speed", "0"], 2, r"^$", r"--speed needs a number of at least 1"),
    (["--prizes", "x", "--play", "y"], 2, r"^$",
     r"^warenwette: --prizes and --play cannot both be given \(a recording holds its prizes\)"),
    (["extra"], 2, r"^$", r"^warenwette: unexpected argument 'extra' "),
    # No terminal and no display here: the place asked for says why it cannot start.
    (["--terminal"], 1, r"^$",
     r"^warenwette: cannot start: standard input and output are not a terminal$"),
    (["--window"], 1, r"^$", r"^warenwette: cannot start: .*DISPLAY"),
]


def main():
    program, version = sys.argv[1], sys.argv[2]
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    failed = False
    for arguments, status, out_pattern, err_pattern in CASES:
        result = subprocess.run([program] + arguments, env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=10)
        out = result.stdout.decode(errors="replace")
        err_lines = result.stderr.decode(errors="replace").splitlines()
        problems = []
        if result.returncode != status:
            problems.append("status %d, not %d" % (result.returncode, status))
        if not re.search(out_pattern.format(version=re.escape(version)), out):
            problems.append("standard output %r" % out[:200])
        if err_pattern is None:
            if err_lines:
                problems.append("standard error %r" % err_lines)
        elif len(err_lines) != 1 or not re.search(err_pattern, err_lines[0]):
            problems.append("standard error %r" % err_lines)
        if problems:
            print("FAIL %s: %s" % (arguments, "; ".join(problems)), file=sys.stderr)
            failed = True
        else:
            print("ok %s: %d" % (arguments, status))
    failed = check_prize_lists(program, env) or failed
    # --help and --version to a full disk or a closed standard output are no success.
    for option in ("--help", "--version"):
        for redirection, reason in (("> /dev/full", "No space left on device"),
                                    (">&-", "Bad file descriptor")):
            result = subprocess.run(["sh", "-c", 'exec "$0" %s %s' % (option, redirection),
                                     program], env=env, stdin=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, timeout=10)
            err = result.stderr.decode(errors="replace")
            expected = "warenwette: cannot write to standard output: %s\n" % reason
            if result.returncode != 1 or err != expected:
                print("FAIL %s %s: status %d, standard error %r"
                      % (option, redirection, result.returncode, err), file=sys.stderr)
                failed = True
            else:
                print("ok %s %s: 1" % (option, redirection))
    return 1 if failed else 0


# (what, the file's bytes or None for a missing file or "/" for a directory, the lines of
# standard error, with {path} for the file's path)
PRIZE_LISTS = [
    ("missing", None,
     ["warenwette: cannot start: cannot read the prize list {path}: No such file or directory"]),
    ("a directory", "/",
     ["warenwette: cannot start: cannot read the prize list {path}: Is a directory"]),
    ("faults", "Name;Preis\r\nKaffee \x80;6\r\nButter;abc\r\n;3\r\n".encode("latin-1"),
     ["warenwette: {path}:2:8: \"\u20ac\" is not in the game's character set (write EUR)",
      "warenwette: {path}:3:8: \"abc\" is not a price (write whole units from 1 to 32767, such "
      "as 12, 1.299 or 12,99)",
      "warenwette: {path}:4:1: the name is empty",
      "warenwette: cannot start: the prize list {path} cannot be used"]),
    ("2 MiB", b"Butter;2\n" + b"\n" * (2 << 20),
     ["warenwette: {path}: the list is larger than 1 MiB, the most it may have",
      "warenwette: cannot start: the prize list {path} cannot be used"]),
]


def check_prize_lists(program, env):
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        recording = os.path.join(folder, "recording.txt")
        for what, content, expected in PRIZE_LISTS:
            path = os.path.join(folder, "list.csv")
            if content == "/":
                os.mkdir(path)
            elif content is not None:
                with open(path, "wb") as out:
                    out.write(content)
            with open(recording, "w") as out:
                out.write("kept")
            result = subprocess.run([program, "--terminal", "--prizes", path, "--record",
                                     recording], env=env, stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=10)
            lines = result.stderr.decode("utf-8", errors="replace").splitlines()
            wanted = [line.format(path=path) for line in expected]
            with open(recording) as kept:
                untouched = kept.read() == "kept"
            if result.returncode != 1 or lines != wanted or result.stdout or not untouched:
                print("FAIL prize list %s: status %d, standard error %r, the recording %s"
                      % (what, result.returncode, lines, "kept" if untouched else "changed"),
                      file=sys.stderr)
                failed = True
            else:
                print("ok prize list %s: 1" % what)
            if content == "/":
                os.rmdir(path)
            elif content is not None:
                os.remove(path)
    return failed


if __name__ == "__main__":
    sys.exit(main())
