#!/usr/bin/env bash
# Runs the browser page's tests; skips (77) when a tool they need is missing, unless CI is set.
#   run.sh keys                      the page's key mapping, under Node
#   run.sh page REPLAY WORK [PAGE]   whole games in headless Chromium against the replay; builds
#                                    the page with the web preset into WORK/build unless given
#   run.sh firefox REPLAY WORK [PAGE]  the same game in headless Firefox
#   run.sh view REPLAY WORK [PAGE]   sharp edges, whole pixels, calm flashes and axe-core's
#                                    audit in headless Chromium
#   run.sh prizes REPLAY WORK [PAGE] a host's own prize list chosen, kept, played, recorded
#                                    and reset, in headless Chromium
#   run.sh site REPLAY WORK [SITE]   the site folder served, installed and played offline in
#                                    headless Chromium; builds it into WORK/build unless given
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sourceDir=$(cd "$here/../../.." && pwd)
export WARENWETTE_SOURCE_DIR=${WARENWETTE_SOURCE_DIR:-$sourceDir}

testName="web test"
. "$sourceDir/tests/support/missing_tool.sh"

command -v node >/dev/null || missing "node is not installed"
case "${1:-}" in
keys)
    exec node --test "$here/keys_test.js"
    ;;
page | firefox | view | prizes | site)
    [ $# -ge 3 ] || { echo "usage: run.sh $1 REPLAY WORK [PAGE]" >&2; exit 2; }
    test=$1 replay=$2 work=$3 page=${4:-}
    if [ "$test" != firefox ]; then
        command -v chromium >/dev/null || [ -n "${CHROMIUM:-}" ] || missing "chromium is not installed"
    else
        command -v firefox-esr >/dev/null || [ -n "${FIREFOX:-}" ] || missing "firefox-esr is not installed"
    fi
    if [ ! -d "$here/node_modules/playwright-core" ] || [ ! -d "$here/node_modules/puppeteer-core" ] ||
        [ ! -d "$here/node_modules/@axe-core/playwright" ]; then
        command -v npm >/dev/null || missing "npm is not installed"
        npmInstall "$here" || missing "npm could not fetch the page tests' packages $npmFailure"
    fi
    if [ -z "$page" ]; then
        command -v emcc >/dev/null || missing "emscripten is not installed"
        command -v npm >/dev/null || missing "npm is not installed (the build fetches the Closure compiler)"
        # Fetched here, where a registry out of reach skips the test, not in the build's configure.
        closure=$work/build/closure
        if [ ! -e "$closure/node_modules/.bin/google-closure-compiler" ]; then
            mkdir -p "$closure"
            cp "$sourceDir/backends/web/closure/package.json" \
                "$sourceDir/backends/web/closure/package-lock.json" "$closure/"
            npmInstall "$closure" || missing "npm could not fetch the Closure compiler $npmFailure"
        fi
        export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
        (cd "$sourceDir" && cmake --preset web -B "$work/build" >/dev/null && cmake --build "$work/build")
        page=$work/build/app/warenwette.html
        [ "$test" != site ] || page=$work/build/app/site
    fi
    if [ "$test" = site ]; then
        exec node "$here/site_test.js" "$page" "$replay" "$work/site"
    fi
    if [ "$test" = page ]; then
        exec node "$here/page_test.js" "$page" "$replay" "$work/run"
    fi
    if [ "$test" = prizes ]; then
        exec node "$here/prizes_test.js" "$page" "$replay" "$work/prizes"
    fi
    if [ "$test" = view ]; then
        exec node "$here/view_test.js" "$page" "$replay" "$work/view"
    fi
    exec node "$here/firefox_test.js" "$page" "$replay" "$work/firefox"
    ;;
*)
    echo "usage: run.sh keys | run.sh page|firefox|view|prizes|site REPLAY WORK [PAGE]" >&2
    exit 2
    ;;
esac
