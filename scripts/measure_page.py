#!/usr/bin/env python3
"""Measures the browser page's size: the single file warenwette.html as it is and compressed
(gzip -9, as a web server sends it), split into its WebAssembly (written into the page in
base64) and the rest (the runtime's and the page's JavaScript, the HTML and its styles).

usage: scripts/measure_page.py [PAGE]   PAGE defaults to build-web/app/warenwette.html
Build the page first (cmake --preset web && cmake --build --preset web). Prints; judges nothing.
"""

import base64
import gzip
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WASM = re.compile(rb"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)")


def kilobytes(size):
    return f"{size / 1000:.1f} kB ({size} bytes)"


def main():
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and sys.argv[1].startswith("-")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path = sys.argv[1] if len(sys.argv) == 2 else os.path.join(ROOT, "build-web/app/warenwette.html")
    try:
        with open(path, "rb") as page:
            data = page.read()
    except OSError as failure:
        print(f"measure_page: cannot read the page: {failure}", file=sys.stderr)
        return 1
    found = WASM.search(data)
    if found is None:
        print(f"measure_page: {path} holds no WebAssembly", file=sys.stderr)
        return 1
    wasm = base64.b64decode(found.group(1))
    rest = len(data) - len(found.group(1))
    print(f"page {path}")
    print(f"  as it is:         {kilobytes(len(data))}")
    print(f"  gzip -9:          {kilobytes(len(gzip.compress(data, 9, mtime=0)))}")
    print(f"  WebAssembly:      {kilobytes(len(wasm))}, {kilobytes(len(found.group(1)))} in base64")
    print(f"  the rest (JavaScript, HTML, styles): {kilobytes(rest)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
