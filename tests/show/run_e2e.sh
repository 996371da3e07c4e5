#!/usr/bin/env bash
# Runs one of the show's end-to-end tests (show_e2e.js unless another is named) with the browser
# page's Node setup (playwright-core, puppeteer-core, axe-core); skips (77) when a tool is
# missing, unless CI is set.
#   run_e2e.sh WARENWETTE WARENWETTE_REPLAY WORK [TEST.js]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$here/../backends/web

testName="show test"
. "$here/../support/missing_tool.sh"

[ $# -eq 3 ] || [ $# -eq 4 ] ||
    { echo "usage: run_e2e.sh WARENWETTE WARENWETTE_REPLAY WORK [TEST.js]" >&2; exit 2; }
command -v node >/dev/null || missing "node is not installed"
if [ ! -d "$web/node_modules/playwright-core" ] || [ ! -d "$web/node_modules/puppeteer-core" ] ||
    [ ! -d "$web/node_modules/@axe-core/playwright" ]; then
    command -v npm >/dev/null || missing "npm is not installed"
    npmInstall "$web" || missing "npm could not fetch the browser tests' packages $npmFailure"
fi
exec node "$here/${4:-show_e2e.js}" "$1" "$2" "$3"
