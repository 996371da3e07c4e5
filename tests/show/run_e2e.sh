#!/usr/bin/env bash
# Runs the show's end-to-end test with the browser page's Node setup (playwright-core);
# skips (77) when a tool is missing, unless CI is set.
#   run_e2e.sh WARENWETTE WARENWETTE_REPLAY WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$here/../backends/web

missing() {
    echo "show test: $1" >&2
    if [ -n "${CI:-}" ]; then exit 1; fi
    exit 77
}

[ $# -eq 3 ] || { echo "usage: run_e2e.sh WARENWETTE WARENWETTE_REPLAY WORK" >&2; exit 2; }
command -v node >/dev/null || missing "node is not installed"
if [ ! -d "$web/node_modules/playwright-core" ]; then
    command -v npm >/dev/null || missing "npm is not installed"
    (cd "$web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
        npm ci --ignore-scripts --no-audit --no-fund) ||
        missing "npm could not install playwright-core"
fi
exec node "$here/show_e2e.js" "$1" "$2" "$3"
