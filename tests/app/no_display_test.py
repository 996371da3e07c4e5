#!/usr/bin/env python3
"""Without any display the program says in one line what is missing and exits with status 1."""

import os
import subprocess
import sys

env = {k: v for k, v in os.environ.items()
       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
result = subprocess.run([sys.argv[1]], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                        timeout=10)
lines = result.stderr.decode(errors="replace").splitlines()
if result.returncode != 1 or len(lines) != 1 or "DISPLAY" not in lines[0] \
        or "WAYLAND_DISPLAY" not in lines[0]:
    print("FAIL: status %d, stderr %r" % (result.returncode, lines), file=sys.stderr)
    sys.exit(1)
print("ok:", lines[0])
