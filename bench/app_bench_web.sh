#!/usr/bin/env bash
# What Tandril's page costs in a browser (bench/app_bench.sh --web): in one
# headless Chromium, alternating rounds of Tandril's benchmark build with its
# scene started, a plain Canvas 2D page doing like work (26 discs drawn with
# arc, fill and stroke every 10 ms on a never-cleared canvas) and a floor
# page that only puts the changed rectangles Tandril put, recorded from a
# round of its own, with nothing drawn (bench/web/peers). For each: the CPU
# of the browser's processes (renderer, GPU process, browser, the rest, and
# their total, % of one core, medians over the rounds, from /proc), ticks
# per second and the renderer's memory; for Tandril the site's weight and
# the times to its splash and to its first frame after Start; Tandril's
# total against the other two; and where the CPU goes, thread by thread.
# The rounds are driven by bench/app_bench_web.py. Judges nothing: exits 0
# whenever it could measure.
#
# Usage: bench/app_bench_web.sh [--perf] [--viewport WxH] [--scale S] [BUILD_DIR] [SECONDS] [ROUNDS]
#   BUILD_DIR     the web build (default: build/web)
#   SECONDS       how long each round is measured (default: 8)
#   ROUNDS        rounds per page (default: 3)
#   --viewport    the browser's viewport in CSS pixels (default 1920x1080)
#   --scale S     the device scale factor (default: Chromium's, 1 headless)
#   --perf        after the rounds, one more of each page under `perf record`
#                 (CPU clock, 1 ms a sample, every process of the browser)
#                 and the busiest threads, libraries and functions
# To understand, not to judge the product by (it cannot choose its users'
# browsers): --flag F adds a Chromium flag, --site NAME=DIR another build of
# the site to the rounds, --page NAME=PATH another page (below the served
# root: peers/floor.html?shape=bbox&rects={rects}, ...).
#
# Installs what it needs (chromium, chromium-driver, python3-selenium,
# linux-perf for --perf) through scripts/lib/common.sh, with sudo when not root.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/scripts/lib/common.sh"

options=()
profile=
while [ $# -gt 0 ]; do
    case $1 in
        --perf) profile=1; shift ;;
        --viewport|--scale|--flag|--site|--page)
            [ $# -ge 2 ] || { echo "$1 takes a value" >&2; exit 2; }
            # One word, so that a value like a flag is not taken for an option.
            options+=("$1=$2"); shift 2 ;;
        --viewport=*|--scale=*|--flag=*|--site=*|--page=*) options+=("$1"); shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
build=${1:-$top/build/web}
seconds=${2:-8}
rounds=${3:-3}
[[ $seconds =~ ^[1-9][0-9]*$ && $rounds =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [--perf] [--viewport WxH] [--scale S] [BUILD_DIR] [SECONDS] [ROUNDS] (whole numbers from 1)" >&2
    exit 2
}
if [ ! -f "$build/bench/site/Tandril.js" ]; then
    echo "no $build/bench/site: build it first (cmake --preset web && cmake --build --preset web)" >&2
    exit 1
fi

ensure_packages python3 chromium chromium-driver python3-selenium
[ -z "$profile" ] || ensure_packages linux-perf
if [ -n "$profile" ] && ! perf record -q -e cpu-clock -o /dev/null -- true >/dev/null 2>&1; then
    echo "perf cannot sample here (perf_event_paranoid is $(cat /proc/sys/kernel/perf_event_paranoid)): no profiles" >&2
    profile=
fi

# Debian's own python3, which has Selenium: the first on PATH may be another.
exec /usr/bin/python3 "$top/bench/app_bench_web.py" --build "$build" --seconds "$seconds" --rounds "$rounds" \
    ${profile:+--perf} ${options[@]+"${options[@]}"}
