#!/usr/bin/env python3
"""The real program's command line: what --help and --version print, and the status and the one
line of every kind of command line it cannot use or place it cannot start in.

usage: command_line_e2e.py WARENWETTE VERSION
"""

import os
import re
import subprocess
import sys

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


if __name__ == "__main__":
    sys.exit(main())
