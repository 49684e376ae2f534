#!/usr/bin/env bash
# Tandril natively on Wayland on a large screen: weston headless (pixman),
# its output 3840 x 2160 device pixels scaled 1, then 2 (weston takes the
# size in its own units: 1920 x 1080 at scale 2). The benchmark build starts its
# scene by itself and must go on ticking for some seconds after the Start,
# with no fatal error of its Wayland connection: the picture's tiles must
# never send more file descriptors than the connection takes, also when a
# change of scale makes them all anew. A compositor that reads slowly is
# what overflows it, which this machine's weston may not be: so the shared
# memory the program maps for its pictures is counted too, each file being
# a descriptor it sent; a few hundred tiles share a few. Prints the program's peak memory
# (VmHWM) on each as a figure, not a check.
#
# Usage: wayland_large.sh BENCH_PROGRAM
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../harness/sessions/xsession.sh"
source "$here/../../harness/sessions/wsession.sh"

program=$1
need_weston
step() { echo "-- $*"; }

# The ticks the program has counted so far (its last "ticks N MS" line).
ticks() { awk '$1 == "ticks" { n = $2 } END { print n + 0 }' "$WS_DIR/out.log"; }
alive() {
    if process_ended "$app"; then
        wait "$app" && status=0 || status=$?
        echo "--- the program's output:" >&2
        tail -n 20 "$WS_DIR/app.log" >&2
        fail "the program ended (status $status) on $1"
    fi
}
ticked_past() { alive "$2"; [ "$(ticks)" -gt "$1" ]; }

for scale in 1 2; do
    where="3840x2160 scaled $scale"
    step "$where: the benchmark build ticks on after its Start"
    wsession_start --scale=$scale $((3840 / scale))x$((2160 / scale)) || fail "weston did not start"
    env -u DISPLAY $(wsession_env) QT_QPA_PLATFORM=wayland QT_LOGGING_RULES="tandril.present.debug=true" \
        "$program" --start </dev/null >"$WS_DIR/out.log" 2>"$WS_DIR/app.log" &
    app=$!
    xsession_track "$app"
    wait_until 90 "the first ticks" ticked_past 0 "$where" || fail "no ticks on $where"
    grep -q 'presenting through Wayland' "$WS_DIR/app.log" ||
        fail "the picture does not go through the Wayland presenter on $where"
    # A few seconds of ticks after the first: 300 at 100 a second, given
    # time on a loaded machine.
    first=$(ticks)
    wait_until 120 "300 more ticks" ticked_past $((first + 300)) "$where" || fail "the ticks stalled on $where"
    alive "$where"
    ! grep -q 'fatal error\|can.t send file descriptor' "$WS_DIR/app.log" ||
        fail "the Wayland connection failed on $where: $(grep -m 1 'fatal error\|file descriptor' "$WS_DIR/app.log")"
    files=$(grep -c 'memfd:tandril-' "/proc/$app/maps" || true)
    [ "$files" -le 4 ] ||
        fail "the picture on $where takes $files shared-memory files, each a descriptor sent to the compositor"
    echo "$where: $(ticks) ticks, $files shared-memory files, peak memory $(awk '/^VmHWM/ { printf "%d MiB", $2 / 1024 }' "/proc/$app/status")"
    xsession_end "$app"
    ws_cleanup
done

echo "wayland_large passed"
