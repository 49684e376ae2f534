#!/usr/bin/env bash
# Started with no display set and the toolkit's default platform, the program
# says in one line on stderr that it needs a desktop session, with a way to
# try it on a virtual screen, writes nothing else and exits with status 1.
# Usage: no_display.sh PROGRAM
set -uo pipefail

program=$1
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- stderr:" >&2
    cat "$temp/err" >&2
    exit 1
}

env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR -u XDG_SESSION_TYPE -u QT_QPA_PLATFORM \
    "$program" </dev/null >"$temp/out" 2>"$temp/err"
status=$?

[ "$status" -eq 1 ] || fail "exit status $status, not 1"
lines=$(wc -l <"$temp/err")
[ "$lines" -eq 1 ] || fail "$lines lines on stderr, not one"
grep -q 'needs a desktop session' "$temp/err" || fail "stderr does not say that a desktop session is needed"
grep -qF "xvfb-run -a -s '-screen 0 1920x1080x24' $program" "$temp/err" \
    || fail "stderr does not show how to run it on a virtual screen"
[ ! -s "$temp/out" ] || fail "writes to stdout: $(cat "$temp/out")"

echo "status 1: $(cat "$temp/err")"
