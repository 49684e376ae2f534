#!/usr/bin/env bash
# What the running program costs: the tick-counting build of Tandril
# (tandril_bench) comes up maximised at 1920x1080 in Xvfb under openbox, Enter
# starts the scene, and the animation is watched for a while. Reports the
# figures beside their targets; judges nothing, so it fails only when it
# cannot measure.
#
# Usage: bench/app_bench.sh [BUILD_DIR] [SECONDS]
#   BUILD_DIR  a build with the benchmarks (default: build/dev)
#   SECONDS    how long the animation is measured (default: 10)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/e2e/xsession.sh"

build=${1:-$top/build/dev}
seconds=${2:-10}
program=$build/bench/tandril_bench
if [ ! -x "$program" ]; then
    echo "no $program: build it first (cmake --preset dev && cmake --build --preset dev)" >&2
    exit 1
fi
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed (scripts/test installs it)" >&2; exit 1; }
done

# Microseconds, without starting a process.
now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$((10#$t))"; }
# cpu_ticks PID: user plus system time the process has used, in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# last_count: the tick count and its time stamp from the program's latest line.
last_count() { awk '$1 == "ticks" { n = $2; ms = $3 } END { print n + 0, ms + 0 }' "$XS_DIR/ticks.log"; }
ticking() { [ "$(last_count | cut -d' ' -f1)" -gt 0 ]; }
app_ended() { process_ended "$app"; }
window_up() { xdotool search --all --onlyvisible --pid "$app" --name "$1" >/dev/null 2>&1; }

xsession_start 1920x1080x24

# The splash is polled for as fast as xdotool answers. It was mapped after
# the last poll that missed it began and before the one that saw it ended:
# that span is the figure's resolution, printed with it.
launched=$(now_us)
"$program" >"$XS_DIR/ticks.log" 2>"$XS_DIR/stderr.log" &
app=$!
xsession_track "$app"
deadline=$((launched + 30000000))
before=$launched
poll_start=$launched
until xdotool search --onlyvisible --name '^Form3$' >/dev/null 2>&1; do
    before=$poll_start
    poll_start=$(now_us)
    [ "$poll_start" -lt "$deadline" ] || { echo "the splash never came up" >&2; cat "$XS_DIR/stderr.log" >&2; exit 1; }
done
mapped=$(now_us)
splash_ms=$(awk -v d=$((mapped - launched)) 'BEGIN { printf "%.0f", d / 1000 }')
poll_ms=$(awk -v d=$((mapped - before)) 'BEGIN { printf "%.1f", d / 1000 }')

wait_until 30 "the main window" window_up '^Tandril$'
main=$(xdotool search --all --onlyvisible --pid "$app" --name '^Tandril$' | head -n 1)
focus_window "$main"
xdotool key Return
wait_until 30 "the first ticks" ticking
# Let the first frames and the start-up settle before measuring.
sleep 1

clock=$(getconf CLK_TCK)
read -r count0 ms0 < <(last_count)
app_cpu0=$(cpu_ticks "$app")
x_cpu0=$(cpu_ticks "$XS_XVFB_PID")
wm_cpu0=$(cpu_ticks "$XS_WM_PID")
t0=$(now_us)
sleep "$seconds"
read -r count1 ms1 < <(last_count)
app_cpu1=$(cpu_ticks "$app")
x_cpu1=$(cpu_ticks "$XS_XVFB_PID")
wm_cpu1=$(cpu_ticks "$XS_WM_PID")
t1=$(now_us)
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app/status")

share() { awk -v c="$1" -v hz="$clock" -v us=$((t1 - t0)) 'BEGIN { printf "%.1f", c / hz / (us / 1e6) * 100 }'; }
tick_rate=$(awk -v n=$((count1 - count0)) -v ms=$((ms1 - ms0)) 'BEGIN { printf "%.1f", (ms > 0 ? n / ms * 1000 : 0) }')
app_share=$(share $((app_cpu1 - app_cpu0)))
x_share=$(share $((x_cpu1 - x_cpu0)))
wm_share=$(share $((wm_cpu1 - wm_cpu0)))
peak_mib=$(awk -v kb="$peak_kb" 'BEGIN { printf "%.1f", kb / 1024 }')

# row LABEL VALUE UNIT TARGET: one line, marked by whether the target is met.
row() {
    local verdict
    verdict=$(awk -v v="$2" -v t="$4" 'BEGIN {
        split(t, p, " "); ok = p[1] == ">=" ? v >= p[2] : v <= p[2]; print ok ? "ok" : "MISSED" }')
    printf '  %-28s %8s %-22s target %-8s %s\n' "$1" "$2" "$3" "$4" "$verdict"
}
echo "Tandril maximised at 1920x1080 in Xvfb under openbox, ${seconds} s of animation ($program)"
row "splash mapped after launch" "$splash_ms" "ms (within ${poll_ms} ms)" "<= 300"
row "ticks per second" "$tick_rate" "" ">= 99.5"
row "program CPU" "$app_share" "% of one core" "<= 5"
row "X server CPU" "$x_share" "% of one core" "<= 3"
row "peak resident memory" "$peak_mib" "MiB (VmHWM)" "<= 80"
printf '  %-28s %8s %s\n' "window manager CPU" "$wm_share" "% of one core (for reference)"

# A real close, as the user would; the exit trap cleans up if it hangs.
focus_window "$main" || true
xdotool key alt+F4
wait_until 10 "the program to end" app_ended || true
