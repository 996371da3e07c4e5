# Sourced by the test scripts that need tools from outside the build. Set testName first.
#   missing REASON    skips the test (77) with its reason, or fails it when CI is set; the
#                     reason also goes to WARENWETTE_SKIP_NOTE, which the test summary prints
#   npmInstall DIR    npm ci of DIR's pinned packages, given up within seconds when the registry
#                     does not answer; on failure npmFailure names the registry and npm's error

missing() {
    echo "$testName: $1" >&2
    local verdict=skipped status=77
    if [ -n "${CI:-}" ]; then verdict="failed (CI is set)" status=1; fi
    if [ -n "${WARENWETTE_SKIP_NOTE:-}" ]; then
        mkdir -p "$(dirname "$WARENWETTE_SKIP_NOTE")"
        echo "$verdict: $1" >"$WARENWETTE_SKIP_NOTE"
    fi
    exit "$status"
}

# npm's defaults retry for over a minute before they give up on a registry that is not there.
npmInstall() {
    local log code
    log=$(mktemp)
    if (cd "$1" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
        npm ci --ignore-scripts --no-audit --no-fund --fetch-retries=1 \
        --fetch-retry-mintimeout=1000 --fetch-retry-maxtimeout=2000 --fetch-timeout=20000) \
        >"$log" 2>&1; then
        rm -f "$log"
        return 0
    fi
    tail -n 20 "$log" >&2
    code=$(sed -n 's/^npm \(error\|ERR!\) code \([A-Za-z0-9_]*\).*/\2/p' "$log" | head -n 1)
    rm -f "$log"
    npmFailure="from $(cd "$1" && npm config get registry)${code:+ ($code)}"
    return 1
}
