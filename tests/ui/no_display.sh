#!/usr/bin/env bash
# Started where no display answers, the program says in one line on stderr
# that it needs a desktop session, with a way to try it on a virtual screen,
# writes nothing else and exits with status 1, never aborting inside the
# toolkit (status 134): with no display set at all, and with one that names
# nothing alive.
# Usage: no_display.sh PROGRAM
set -uo pipefail

program=$1
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
failures=0

# An X display number nothing serves: no socket and no lock file.
free_display=99
while [ -e "/tmp/.X11-unix/X$free_display" ] || [ -e "/tmp/.X$free_display-lock" ]; do
    free_display=$((free_display + 1))
done

# A Wayland socket file whose compositor has gone: bound, listened on, closed.
mkdir -m 700 "$temp/runtime"
perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Type => SOCK_STREAM(), Local => $ARGV[0], Listen => 1) or die "$!\n"' \
    "$temp/runtime/wayland-dead" || { echo "FAIL: cannot make a socket file"; exit 1; }

# check NAME ENV... -- ARGS...: one run in a clean environment plus ENV.
check() {
    local name=$1 envs=() args=() status lines
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    args=("$@")
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR -u XDG_SESSION_TYPE -u QT_QPA_PLATFORM \
        -u QT_QPA_PLATFORM_PLUGIN_PATH "${envs[@]}" "$program" "${args[@]}" </dev/null >"$temp/out" 2>"$temp/err"
    status=$?
    lines=$(wc -l <"$temp/err")
    local wrong=
    if [ "$status" -ne 1 ]; then
        wrong="exit status $status, not 1"
    elif [ "$lines" -ne 1 ]; then
        wrong="$lines lines on stderr, not one"
    elif ! grep -q 'needs a desktop session' "$temp/err"; then
        wrong="stderr does not say that a desktop session is needed"
    elif ! grep -qF "xvfb-run -a -s '-screen 0 1920x1080x24' $program" "$temp/err"; then
        wrong="stderr does not show how to run it on a virtual screen"
    elif [ -s "$temp/out" ]; then
        wrong="writes to stdout: $(cat "$temp/out")"
    fi
    if [ -n "$wrong" ]; then
        echo "FAIL ($name): $wrong" >&2
        echo "--- stderr:" >&2
        cat "$temp/err" >&2
        failures=$((failures + 1))
    else
        echo "$name: status 1: $(cat "$temp/err")"
    fi
}

check "nothing set"
check "DISPLAY naming no server" DISPLAY=":$free_display"
check "DISPLAY garbage" DISPLAY=garbage
check "-display garbage" QT_QPA_PLATFORM=xcb -- -display garbage
check "a dead compositor's socket" XDG_RUNTIME_DIR="$temp/runtime" WAYLAND_DISPLAY=wayland-dead
check "QT_QPA_PLATFORM bogus" DISPLAY=garbage QT_QPA_PLATFORM=bogus

[ "$failures" -eq 0 ] || exit 1
