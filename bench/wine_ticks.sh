#!/usr/bin/env bash
# Ticks per second of the Windows benchmark build under Wine, in an Xvfb
# session at 1920 x 1080 under openbox: first with the animation alone, then
# with the About box open over it. Prints figures; judges nothing.
#
# Usage: bench/wine_ticks.sh [WINDOWS_BUILD_DIR] [SECONDS] [WINEPREFIX]
# (defaults: build/windows, 5 seconds each, WINDOWS_BUILD_DIR/wineprefix)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tests/e2e/xsession.sh"
source "$root/tests/e2e/screen.sh"
source "$root/tests/e2e/wine.sh"

build=$(realpath -m "${1:-$root/build/windows}")
seconds=${2:-5}
prefix=$(realpath -m "${3:-$build/wineprefix}")
program=$build/bench/tandril_bench.exe
[ -f "$program" ] || { echo "no $program: build the windows preset first" >&2; exit 1; }
need_tools
wine_need

xsession_start 1920x1080x24
wine_prefix "$prefix"
wine_run "$program" >"$XS_DIR/ticks.log" 2>&1 &
app=$!
xsession_track "$app"
main_up() { main=$(window_named Tandril "$app"); }
wait_until 60 "the main window" main_up
focus_window "$main"
xdotool key Return
ticking() { grep -q '^ticks [1-9]' "$XS_DIR/ticks.log"; }
wait_until 20 "the first ticks" ticking

# rate SECONDS: ticks per second between the counter's next report and the
# one SECONDS later, from the counts and times the program printed.
rate() {
    local first last
    first=$(grep '^ticks ' "$XS_DIR/ticks.log" | tail -n 1 | tr -d '\r')
    sleep "$1"
    last=$(grep '^ticks ' "$XS_DIR/ticks.log" | tail -n 1 | tr -d '\r')
    awk -v a="$first" -v b="$last" 'BEGIN {
        split(a, x, " "); split(b, y, " ")
        printf "%.1f ticks/s over %.2f s (median tick work %s us)\n",
            (y[2] - x[2]) * 1000 / (y[3] - x[3]), (y[3] - x[3]) / 1000, y[4] }'
}
# Past the first ticks, which make the picture.
sleep 2
echo "animation alone:     $(rate "$seconds")"
xdotool key F10 Right Return
box_up() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$app" --name '^tandril_bench$' 2>/dev/null); do
        return 0
    done
    return 1
}
wait_until 20 "the About box" box_up
sleep 0.5
echo "with About open:     $(rate "$seconds")"
