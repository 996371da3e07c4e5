#!/usr/bin/env python3
"""Without a display to open the program says in one line what is missing and exits with
status 1: when no display is named at all, and when the named one is not there."""

import os
import subprocess
import sys

CASES = [
    ({}, ["DISPLAY", "WAYLAND_DISPLAY"]),
    ({"DISPLAY": ":4093"}, ["DISPLAY=:4093"]),
]

failed = False
for extra, named in CASES:
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(extra)
    result = subprocess.run([sys.argv[1]], env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=10)
    lines = result.stderr.decode(errors="replace").splitlines()
    if result.returncode != 1 or len(lines) != 1 or not all(n in lines[0] for n in named):
        print("FAIL with %s: status %d, stderr %r" % (extra, result.returncode, lines),
              file=sys.stderr)
        failed = True
    else:
        print("ok:", lines[0])
sys.exit(1 if failed else 0)
