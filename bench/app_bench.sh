#!/usr/bin/env bash
# What the running program costs, beside a peer doing like work: the classic
# screen hack fluidballs with 26 colliding balls every 10 ms. Both run in one
# X session (Xvfb 1920x1080 under openbox, 24 bits deep unless --depth says
# otherwise), in alternating rounds, one subject at a time, so that the X
# server's CPU over a round is the subject's doing alone:
#   Tandril  the benchmark build (tandril_bench) comes up maximised, Enter
#            starts its fixed scene, and after 1 s of settling it is watched;
#   peer     fluidballs --window --count 26 --delay 10000 --geometry 1920x1061
#            (the size of Tandril's maximised window), watched after 1 s.
# For each it reports the median over the rounds of its own CPU, the X
# server's over the same interval and their total (% of one core), then the
# ratio of the totals, Tandril's tick rate (median over its rounds), its peak
# memory (largest) and the time to its splash (first round), and which way
# Tandril said it presents its frames (it runs with --debug-present). Judges
# nothing: exits 0 whenever it could measure.
#
# With --wayland it compares instead, in alternating rounds of one run:
#   Tandril natively on Wayland, in weston headless (pixman renderer,
#            1920x1080, a runtime folder of its own), scene started by the
#            benchmark build's --start, as Enter would (weston has no seat);
#   Tandril on X11, in the Xvfb under openbox as above;
#   peer     fluidballs on Xwayland in the same weston;
#   and Tandril on Xwayland in the same weston, for comparison.
# For each: its own CPU, the compositor's or X server's (weston, Xvfb, and
# weston plus Xwayland for the peer) and the total; then Tandril's program
# CPU on Wayland against X11, its total on Wayland against the peer's, its
# ticks per second and peak memory on each. With --desktops too, rounds of
# Tandril natively under the compositors of GNOME (mutter) and KDE
# (kwin_wayland), headless, alternate with those (bench/app_bench_desktops.sh).
#
# Usage: bench/app_bench.sh [--perf] [--wayland [--desktops]] [--depth D] [BUILD_DIR] [SECONDS] [ROUNDS]
#        bench/app_bench.sh --web [--perf] [--viewport WxH] [--scale S] [BUILD_DIR] [SECONDS] [ROUNDS]
#   BUILD_DIR  a build with the benchmarks (default: build/dev)
#   SECONDS    how long each round is measured (default: 8)
#   ROUNDS     rounds per subject (default: 3)
#   --depth D  the X display's depth, 16, 24 or 30 (default 24): the picture
#              reaches a 24-bit display through shared memory, others through
#              the window's back buffer, converted
#   --perf     after the rounds, one more of each under `perf record` (CPU
#              clock, 1 ms per sample, subject and X server), kept apart from
#              the figures above, and the busiest places in each
#
# With --web it runs bench/app_bench_web.sh instead, with the arguments
# after --web (and --perf): Tandril's page in headless Chromium against a
# Canvas 2D page and a floor page; see there.
#
# Installs what it needs (xscreensaver-data-extra for the peer, linux-perf
# for --perf, mutter and kwin-wayland for --desktops) through scripts/lib/common.sh, with sudo when not root.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/e2e/xsession.sh"
source "$top/scripts/lib/common.sh"

profile=
wayland=
desktop_rounds=
depth=24
while [ $# -gt 0 ]; do
    case $1 in
        --perf) profile=1; shift ;;
        --wayland) wayland=1; shift ;;
        --web) shift; exec "$top/bench/app_bench_web.sh" ${profile:+--perf} "$@" ;;
        --desktops) desktop_rounds=1; shift ;;
        --depth) depth=${2:-}; shift 2 ;;
        *) break ;;
    esac
done
[[ $depth =~ ^(16|24|30)$ ]] || { echo "--depth takes 16, 24 or 30" >&2; exit 2; }
[ -z "$desktop_rounds" ] || [ -n "$wayland" ] || { echo "--desktops goes with --wayland" >&2; exit 2; }
build=${1:-$top/build/dev}
seconds=${2:-8}
rounds=${3:-3}
[[ $seconds =~ ^[1-9][0-9]*$ && $rounds =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [--perf] [--wayland] [--depth D] [BUILD_DIR] [SECONDS] [ROUNDS] (whole numbers from 1)" >&2
    exit 2
}
program=$build/bench/tandril_bench
if [ ! -x "$program" ]; then
    echo "no $program: build it first (cmake --preset dev && cmake --build --preset dev)" >&2
    exit 1
fi

ensure_packages xvfb xauth openbox xdotool x11-utils xscreensaver-data-extra
[ -z "$wayland" ] || { ensure_packages weston xwayland imagemagick; source "$top/tests/e2e/wsession.sh"; }
[ -z "$desktop_rounds" ] || ensure_packages mutter kwin-wayland dbus-daemon
[ -z "$profile" ] || ensure_packages linux-perf

# Screen hacks live outside PATH, where the distribution puts them.
find_peer() {
    local p
    for p in /usr/libexec/xscreensaver/fluidballs /usr/lib/xscreensaver/fluidballs; do
        [ -x "$p" ] && { echo "$p"; return 0; }
    done
    p=$(dpkg-query -L xscreensaver-data-extra 2>/dev/null | grep '/fluidballs$' | head -n 1) || true
    [ -n "$p" ] && [ -x "$p" ] && { echo "$p"; return 0; }
    command -v fluidballs
}
peer=$(find_peer) || { echo "fluidballs not found (package xscreensaver-data-extra)" >&2; exit 1; }
peer_args=(--window --count 26 --delay 10000 --geometry 1920x1061)

if [ -n "$profile" ] && ! perf record -q -e cpu-clock -o /dev/null -- true >/dev/null 2>&1; then
    echo "perf cannot sample here (perf_event_paranoid is $(cat /proc/sys/kernel/perf_event_paranoid)): no profiles" >&2
    profile=
fi

clock=$(getconf CLK_TCK)
# Microseconds, without starting a process.
now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$((10#$t))"; }
# read_cpu PID: sets CPU to the user plus system time the process has used,
# in clock ticks, without starting a process (so the readings of one
# snapshot are microseconds apart).
read_cpu() {
    local s f
    read -r s <"/proc/$1/stat"
    read -ra f <<<"${s##*) }"
    CPU=$((f[11] + f[12]))
}
# shares_over PID... -- COMMAND...: runs COMMAND and sets SHARES to the CPU
# each process used over exactly that time (% of one core, in the order
# given). The readings of one moment are microseconds apart.
shares_over() {
    local pids=() before=() after=() pid i t
    while [ "$1" != -- ]; do pids+=("$1"); shift; done
    shift
    for pid in "${pids[@]}"; do read_cpu "$pid"; before+=("$CPU"); done
    t=${EPOCHREALTIME/[.,]/}; before+=("$((10#$t))")
    "$@"
    for pid in "${pids[@]}"; do read_cpu "$pid"; after+=("$CPU"); done
    t=${EPOCHREALTIME/[.,]/}; after+=("$((10#$t))")
    SHARES=()
    for i in "${!pids[@]}"; do SHARES+=("$(share $((after[i] - before[i])) $((after[-1] - before[-1])))"); done
}
# share TICKS MICROSECONDS: CPU time as a percentage of one core.
share() { awk -v c="$1" -v hz="$clock" -v us="$2" 'BEGIN { printf "%.3f", c / hz / (us / 1e6) * 100 }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# measure PID: watches for the round's length; sets APP, X and WM (% of one
# core over exactly the same interval) and TOTAL = APP + X.
measure() {
    shares_over "$1" "$XS_XVFB_PID" "$XS_WM_PID" -- sleep "$seconds"
    APP=${SHARES[0]} X=${SHARES[1]} WM=${SHARES[2]}
    TOTAL=$(awk -v a="$APP" -v x="$X" 'BEGIN { printf "%.3f", a + x }')
}

# record PID NAME: one round's length under perf, subject and X server; the
# same CPU from /proc beside it shows how much of it the samples caught.
record() {
    shares_over "$1" "$XS_XVFB_PID" -- perf_round "$2" "$1,$XS_XVFB_PID"
    echo "${SHARES[*]}" >"$XS_DIR/$2.proc"
}
# perf_round NAME PIDS: samples the processes (comma-separated) for a round.
perf_round() {
    perf record -q -e cpu-clock -c 1000000 -p "$2" -o "$XS_DIR/$1.perf" -- sleep "$seconds" \
        >"$XS_DIR/$1.perf.log" 2>&1 || { echo "perf record failed for $1:" >&2; cat "$XS_DIR/$1.perf.log" >&2; }
}

# report NAME: what the samples of one recorded round say, in % of one core.
# Functions of libraries without symbols are counted together per library.
report() {
    local data=$XS_DIR/$1.perf proc
    [ -s "$data" ] || return 0
    read -r -a proc <"$XS_DIR/$1.proc"
    echo
    echo "Profile of one more $1 round of ${seconds} s (1 ms of CPU per sample), % of one core;"
    printf '/proc says program %.1f, X server %.1f over it\n' "${proc[0]}" "${proc[1]}"
    perf report -i "$data" --stdio --no-children -n -t ';' --sort comm,dso,sym 2>/dev/null |
        awk -F';' -v s="$seconds" '
            !/^#/ && NF >= 5 {
                sym = $5; sub(/^ +/, "", sym); sub(/ +$/, "", sym)
                if (sym ~ /^\[.\] 0x/) sym = "(no symbols)"
                comm = $3; dso = $4; gsub(/ +$/, "", comm); gsub(/ +$/, "", dso)
                by_dso[comm ";" dso] += $2; by_sym[comm ";" dso ";" sym] += $2; all[comm] += $2
            }
            END {
                for (c in all) printf "A;%s;%d\n", c, all[c]
                for (k in by_dso) printf "D;%s;%d\n", k, by_dso[k]
                for (k in by_sym) printf "S;%s;%d\n", k, by_sym[k]
            }' >"$data.sums"
    echo "  by thread:"
    awk -F';' -v s="$seconds" '$1 == "A" { printf "  %6.2f  %s\n", $3 / (s * 10), $2 }' "$data.sums" | sort -gr
    echo "  by thread and library:"
    awk -F';' -v s="$seconds" '$1 == "D" { printf "  %6.2f  %-16s %s\n", $4 / (s * 10), $2, $3 }' "$data.sums" |
        sort -gr | head -n 12
    echo "  by function:"
    awk -F';' -v s="$seconds" '$1 == "S" { printf "  %6.2f  %-16s %-24s %s\n", $5 / (s * 10), $2, $3, $4 }' "$data.sums" |
        sort -gr | head -n 25
}

# Tandril's tick log: the latest count and its time stamp.
last_count() { awk '$1 == "ticks" { n = $2; ms = $3 } END { print n + 0, ms + 0 }' "$ticks_log"; }
ticking() { [ "$(last_count | cut -d' ' -f1)" -gt 0 ]; }
app_ended() { process_ended "$app"; }
window_up() { xdotool search --all --onlyvisible --pid "$app" --name "$1" >/dev/null 2>&1; }
peer_up() { xdotool search --all --onlyvisible --pid "$app" >/dev/null 2>&1; }
gave_up() {
    echo "$1 (round $2); its output:" >&2
    cat "$3" >&2
    exit 1
}

xsession_start "1920x1080x$depth"

# round_tandril ROUND MODE: one round of Tandril, MODE measure or record.
t_app=() t_x=() t_wm=() t_total=() t_rate=() t_peak=() t_per_tick=() t_work=()
splash_ms='' poll_ms=''
round_tandril() {
    local round=$1 mode=$2 launched deadline before poll_start mapped main count0 ms0 count1 ms1
    ticks_log=$XS_DIR/tandril-$round.ticks
    local err=$XS_DIR/tandril-$round.err
    # Every message with its category, so the presenting one is found by it.
    launched=$(now_us)
    QT_FORCE_STDERR_LOGGING=1 QT_MESSAGE_PATTERN='%{category}: %{message}' \
        "$program" --debug-present >"$ticks_log" 2>"$err" &
    app=$!
    xsession_track "$app"
    if [ -z "$splash_ms" ]; then
        # The splash is polled for as fast as xdotool answers. It was mapped
        # after the last poll that missed it began and before the one that
        # saw it ended: that span is the figure's resolution.
        deadline=$((launched + 30000000))
        before=$launched
        poll_start=$launched
        until xdotool search --onlyvisible --name '^Form3$' >/dev/null 2>&1; do
            before=$poll_start
            poll_start=$(now_us)
            [ "$poll_start" -lt "$deadline" ] || gave_up "the splash never came up" "$round" "$err"
        done
        mapped=$(now_us)
        splash_ms=$(awk -v d=$((mapped - launched)) 'BEGIN { printf "%.0f", d / 1000 }')
        poll_ms=$(awk -v d=$((mapped - before)) 'BEGIN { printf "%.1f", d / 1000 }')
    fi
    wait_until 30 "Tandril's main window" window_up '^Tandril$' || gave_up "no main window" "$round" "$err"
    main=$(xdotool search --all --onlyvisible --pid "$app" --name '^Tandril$' | head -n 1)
    focus_window "$main"
    xdotool key Return
    wait_until 30 "Tandril's first ticks" ticking || gave_up "no ticks" "$round" "$err"
    # Let the first frames and the start-up settle.
    sleep 1

    if [ "$mode" = record ]; then
        record "$app" tandril
    else
        read -r count0 ms0 < <(last_count)
        measure "$app"
        read -r count1 ms1 < <(last_count)
        t_app+=("$APP") t_x+=("$X") t_wm+=("$WM") t_total+=("$TOTAL")
        t_rate+=("$(awk -v n=$((count1 - count0)) -v ms=$((ms1 - ms0)) 'BEGIN { printf "%.1f", (ms > 0 ? n / ms * 1000 : 0) }')")
        t_peak+=("$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$app/status")")
        # The program's CPU per tick, and the median of the 250 ms medians of
        # a tick's own work (step and draw) over the same interval.
        t_per_tick+=("$(awk -v c="$APP" -v r="${t_rate[-1]}" 'BEGIN { printf "%.0f", (r > 0 ? c / 100 / r * 1e6 : 0) }')")
        t_work+=("$(awk -v a="$ms0" -v b="$ms1" '$1 == "ticks" && $3 > a && $3 <= b && NF >= 4 { print $4 }' "$ticks_log" |
            sort -g | awk '{ v[NR] = $1 } END { printf "%.1f", (NR ? v[int((NR + 1) / 2)] : 0) }')")
        printf '  round %d  %-10s program %5.1f  X server %5.1f  total %5.1f  (%s ticks/s, %s µs CPU per tick, tick work %s µs)\n' \
            "$round" Tandril "$APP" "$X" "$TOTAL" "${t_rate[-1]}" "${t_per_tick[-1]}" "${t_work[-1]}"
    fi

    # A real close, as the user would; ended by force if it does not go.
    focus_window "$main" || true
    xdotool key alt+F4
    wait_until 10 "Tandril to end" app_ended || true
    xsession_end "$app"
}

# round_peer ROUND MODE: one round of the screen hack.
p_app=() p_x=() p_wm=() p_total=()
round_peer() {
    local round=$1 mode=$2
    local out=$XS_DIR/peer-$round.log
    "$peer" "${peer_args[@]}" >"$out" 2>&1 &
    app=$!
    xsession_track "$app"
    wait_until 30 "the peer's window" peer_up || gave_up "the peer's window never came up" "$round" "$out"
    sleep 1
    if [ "$mode" = record ]; then
        record "$app" peer
    else
        measure "$app"
        p_app+=("$APP") p_x+=("$X") p_wm+=("$WM") p_total+=("$TOTAL")
        printf '  round %d  %-10s program %5.1f  X server %5.1f  total %5.1f\n' \
            "$round" fluidballs "$APP" "$X" "$TOTAL"
    fi
    xsession_end "$app"
}

# row LABEL VALUE UNIT TARGET: one line, marked by whether the target is met.
row() {
    local verdict
    verdict=$(awk -v v="$2" -v t="$4" 'BEGIN {
        split(t, p, " "); ok = p[1] == ">=" ? v >= p[2] : v <= p[2]; print ok ? "ok" : "MISSED" }')
    printf '  %-34s %8s %-22s target %-8s %s\n' "$1" "$2" "$3" "$4" "$verdict"
}
# presented_through LOG...: how the program's logs say its frames went.
# "tandril.present: presenting through X" gives "through X"; any other
# message of the category is shown whole.
presented_through() {
    sed -n 's/^tandril\.present: \(presenting \)\{0,1\}//p' "$@" | sort -u | paste -sd ';' - | sed 's/;/; /g'
}

[ -z "$wayland" ] || { source "$top/bench/app_bench_wayland.sh"; exit 0; }

echo "Tandril ($program) against fluidballs ($peer ${peer_args[*]})"
echo "in Xvfb 1920x1080x$depth under openbox: $rounds alternating rounds each, ${seconds} s measured per round"
echo "(% of one core)"
load0=$(cut -d' ' -f1 /proc/loadavg)
for ((r = 1; r <= rounds; r++)); do
    round_tandril "$r" measure
    round_peer "$r" measure
done
load1=$(cut -d' ' -f1 /proc/loadavg)

presenting=$(presented_through "$XS_DIR"/tandril-*.err)
m() { median "$@"; }
tm_app=$(m "${t_app[@]}") tm_x=$(m "${t_x[@]}") tm_wm=$(m "${t_wm[@]}") tm_total=$(m "${t_total[@]}")
pm_app=$(m "${p_app[@]}") pm_x=$(m "${p_x[@]}") pm_wm=$(m "${p_wm[@]}") pm_total=$(m "${p_total[@]}")
ratio=$(awk -v t="$tm_total" -v p="$pm_total" 'BEGIN { printf "%.2f", (p > 0 ? t / p : 0) }')

echo
printf '  %-12s %8s %9s %8s   %s\n' "median" program "X server" total "(window manager)"
printf '  %-12s %8.1f %9.1f %8.1f   %.1f\n' Tandril "$tm_app" "$tm_x" "$tm_total" "$tm_wm"
printf '  %-12s %8.1f %9.1f %8.1f   %.1f\n' fluidballs "$pm_app" "$pm_x" "$pm_total" "$pm_wm"
echo

row "Tandril total / fluidballs total" "$ratio" "" "<= 0.50"
row "Tandril total" "$(printf '%.1f' "$tm_total")" "% of one core" "<= 5.5"
row "Tandril ticks per second" "$(printf '%.1f' "$(m "${t_rate[@]}")")" "(median)" ">= 99.5"
printf '  %-34s %8s %s\n' "Tandril program CPU per tick" "$(m "${t_per_tick[@]}")" "µs (median)"
printf '  %-34s %8s %s\n' "Tandril tick work (step and draw)" "$(m "${t_work[@]}")" "µs (median)"
row "Tandril peak resident memory" "$(largest "${t_peak[@]}")" "MiB (VmHWM, largest)" "<= 80"
row "Tandril splash mapped after launch" "$splash_ms" "ms (within ${poll_ms} ms)" "<= 300"
printf '  %-34s %s\n' "Tandril presents its frames" "${presenting:-unknown}"
printf '  %-34s %s -> %s\n' "machine load (1 min) start, end" "$load0" "$load1"

if [ -n "$profile" ]; then
    round_tandril 0 record
    round_peer 0 record
    report tandril
    report peer
fi
