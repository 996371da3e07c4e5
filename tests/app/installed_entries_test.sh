#!/usr/bin/env bash
# Installs a built folder into a scratch prefix and checks what desktops and software centres
# read there: the desktop entry (desktop-file-validate) and the metainfo (appstreamcli, pedantic,
# alone and with the tree it names), each with nothing to report, and the programs it provides.
# Skips (77) when a tool is missing, unless CI is set.
#   installed_entries_test.sh BUILD SCRATCH
set -euo pipefail
build=$1 scratch=$2

for tool in appstreamcli desktop-file-validate; do
    if ! command -v "$tool" >/dev/null; then
        echo "installed entries test: $tool is not installed" >&2
        if [ -n "${CI:-}" ]; then exit 1; fi
        exit 77
    fi
done

rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/usr
cmake --install "$build" --prefix "$prefix" > /dev/null
share=$prefix/share
metainfo=$share/metainfo/de.warenwette.warenwette.metainfo.xml
desktop=$share/applications/warenwette.desktop
[ -f "$metainfo" ] || { echo "FAIL: no metainfo installed at $metainfo"; exit 1; }

failed=0
# Fails unless the command succeeds and says nothing but that it did.
quiet() {
    local what=$1 output
    shift
    if ! output=$("$@" 2>&1) || grep -v '^\s*$' <<< "$output" | grep -qv '^. Validation was successful\.$'; then
        echo "FAIL: $what reports:"
        echo "$output"
        failed=1
    fi
}
quiet desktop-file-validate desktop-file-validate "$desktop"
# The screenshots' addresses are not public yet: nothing is fetched.
quiet "appstreamcli validate" appstreamcli validate --pedantic --no-net "$metainfo"
quiet "appstreamcli validate-tree" appstreamcli validate-tree --pedantic --no-net "$prefix"

# Each program the metainfo provides is installed.
for binary in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
    [ -x "$prefix/games/$binary" ] || { echo "FAIL: $binary is provided but not installed"; failed=1; }
done
[ "$failed" == 0 ] && echo "the installed desktop entry and metainfo validate with nothing to report"
exit "$failed"
