#!/usr/bin/env bash
# Starts or stops the wineserver the Windows suites share, in the prefix named
# by WINEPREFIX (set by ctest, in the build tree).
# Usage: wine_server.sh start|stop WINE64 WINESERVER
set -euo pipefail

action=$1
wine=$2
server=$3
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
export WINEPREFIX

case $action in
start)
    mkdir -p "$WINEPREFIX"
    log=$WINEPREFIX/../wine-start.log
    # A server left behind by an interrupted run would keep old settings,
    # and a second one cannot start beside it: it goes, and is waited for.
    "$server" -k 2>/dev/null || true
    "$server" -w
    # Kept alive between the suites until stopped, and at most five minutes
    # after the last Wine program should the stop never come. Its output goes
    # to the log: an inherited stdout would keep ctest waiting for this test
    # as long as the server runs.
    "$server" -p300 >"$log" 2>&1 </dev/null
    # Creates the prefix on the first run (20-30 s), then only checks it. The
    # Windows services it starts stay up with the server.
    if ! "$wine" wineboot -i >>"$log" 2>&1 </dev/null; then
        cat "$log" >&2
        echo "FAIL: Wine could not set up the prefix $WINEPREFIX" >&2
        exit 1
    fi
    echo "wineserver running for $WINEPREFIX"
    ;;
stop)
    "$server" -k 2>/dev/null || true
    echo "wineserver stopped for $WINEPREFIX"
    ;;
*)
    echo "usage: $0 start|stop WINE64 WINESERVER" >&2
    exit 2
    ;;
esac
