#!/usr/bin/env python3
"""Without a display to open the program says in one line what is missing and exits with
status 1: when no display is named at all, and when the named one is not there. A recording
asked for is left as it was: an existing file keeps its bytes, and a new one is not made."""

import os
import subprocess
import sys
import tempfile

CASES = [
    ({}, ["DISPLAY", "WAYLAND_DISPLAY"]),
    ({"DISPLAY": ":4093"}, ["DISPLAY=:4093"]),
]


def run(program, extra, arguments=()):
    """Status and standard error's lines of the program without a display."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(extra)
    result = subprocess.run([program, *arguments], env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=10)
    return result.returncode, result.stderr.decode(errors="replace").splitlines()


def main():
    program = sys.argv[1]
    failed = False
    for extra, named in CASES:
        status, lines = run(program, extra)
        if status != 1 or len(lines) != 1 or not all(n in lines[0] for n in named):
            print("FAIL with %s: status %d, stderr %r" % (extra, status, lines), file=sys.stderr)
            failed = True
        else:
            print("ok:", lines[0])

    with tempfile.TemporaryDirectory() as folder:
        kept, new = os.path.join(folder, "kept.txt"), os.path.join(folder, "new.txt")
        with open(kept, "w") as file:
            file.write("keep\n")
        for path in (kept, new):
            status, lines = run(program, {}, ["--window", "--record", path])
            problems = []
            if status != 1 or len(lines) != 1 or "cannot start" not in lines[0]:
                problems.append("status %d, stderr %r" % (status, lines))
            if path == kept:
                with open(kept) as file:
                    if file.read() != "keep\n":
                        problems.append("the file was changed")
            elif os.path.exists(new):
                problems.append("the file was made")
            if problems:
                print("FAIL --record %s: %s" % (os.path.basename(path), "; ".join(problems)),
                      file=sys.stderr)
                failed = True
            else:
                print("ok: --record %s left as it was" % os.path.basename(path))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
