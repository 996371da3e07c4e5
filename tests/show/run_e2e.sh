#!/usr/bin/env bash
# Runs the show's end-to-end test with the browser page's Node setup (playwright-core);
# skips (77) when a tool is missing, unless CI is set.
#   run_e2e.sh WARENWETTE WARENWETTE_REPLAY WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$here/../backends/web

testName="show test"
. "$here/../support/missing_tool.sh"

[ $# -eq 3 ] || { echo "usage: run_e2e.sh WARENWETTE WARENWETTE_REPLAY WORK" >&2; exit 2; }
command -v node >/dev/null || missing "node is not installed"
if [ ! -d "$web/node_modules/playwright-core" ]; then
    command -v npm >/dev/null || missing "npm is not installed"
    npmInstall "$web" || missing "npm could not fetch playwright-core $npmFailure"
fi
exec node "$here/show_e2e.js" "$1" "$2" "$3"
