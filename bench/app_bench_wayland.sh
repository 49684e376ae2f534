# The --wayland comparison of bench/app_bench.sh, sourced by it once the X
# session runs: Tandril natively in weston headless, Tandril on Xvfb under
# openbox, and the peer on Xwayland in the same weston, in alternating rounds.

wsession_start --xwayland 1920x1080
[ -z "$desktop_rounds" ] || source "$top/bench/app_bench_desktops.sh"

# wmeasure PID [XWAYLAND_PID]: APP, WESTON, XW over one round; TOTAL of all.
wmeasure() {
    shares_over "$1" "$WS_WESTON_PID" ${2:+"$2"} -- sleep "$seconds"
    APP=${SHARES[0]} WESTON=${SHARES[1]} XW=${SHARES[2]:-0}
    TOTAL=$(awk -v a="$APP" -v w="$WESTON" -v x="$XW" 'BEGIN { printf "%.3f", a + w + x }')
}

# native_start ROUND NAME ENV...: Tandril natively on a Wayland compositor
# that the environment ENV (NAME=VALUE words) leads to, its first ticks
# awaited and the start-up settled. Its logs are named after NAME.
native_start() {
    local round=$1 name=$2
    shift 2
    ticks_log=$WS_DIR/tandril-$name-$round.ticks
    native_err=$WS_DIR/tandril-$name-$round.err
    env -u DISPLAY -u WAYLAND_DISPLAY "$@" QT_QPA_PLATFORM=wayland QT_FORCE_STDERR_LOGGING=1 \
        QT_MESSAGE_PATTERN='%{category}: %{message}' \
        "$program" --debug-present --start >"$ticks_log" 2>"$native_err" &
    app=$!
    xsession_track "$app"
    wait_until 30 "Tandril's first ticks on $name" ticking || gave_up "no ticks on $name" "$round" "$native_err"
    sleep 1
}

# native_measure COMPOSITOR_PID: over one round, APP and COMP (% of one
# core), TOTAL, RATE (ticks/s), PEAK (MiB) and PER_TICK (µs of CPU a tick).
native_measure() {
    local count0 ms0 count1 ms1
    read -r count0 ms0 < <(last_count)
    shares_over "$app" "$1" -- sleep "$seconds"
    read -r count1 ms1 < <(last_count)
    APP=${SHARES[0]} COMP=${SHARES[1]}
    TOTAL=$(awk -v a="$APP" -v c="$COMP" 'BEGIN { printf "%.3f", a + c }')
    RATE=$(awk -v n=$((count1 - count0)) -v ms=$((ms1 - ms0)) 'BEGIN { printf "%.1f", (ms > 0 ? n / ms * 1000 : 0) }')
    PEAK=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$app/status")
    PER_TICK=$(awk -v c="$APP" -v r="$RATE" 'BEGIN { printf "%.0f", (r > 0 ? c / 100 / r * 1e6 : 0) }')
}

# round_wayland ROUND MODE: one round of Tandril natively in weston.
w_app=() w_weston=() w_total=() w_rate=() w_peak=() w_per_tick=()
round_wayland() {
    local round=$1 mode=$2
    native_start "$round" wayland $(wsession_env)
    if [ "$mode" = record ]; then
        shares_over "$app" "$WS_WESTON_PID" -- perf_round wayland "$app,$WS_WESTON_PID"
        echo "${SHARES[*]}" >"$XS_DIR/wayland.proc"
    else
        native_measure "$WS_WESTON_PID"
        w_app+=("$APP") w_weston+=("$COMP") w_total+=("$TOTAL")
        w_rate+=("$RATE") w_peak+=("$PEAK") w_per_tick+=("$PER_TICK")
        printf '  round %d  %-22s program %5.1f  weston %5.1f                 total %5.1f  (%s ticks/s, %s MiB)\n' \
            "$round" "Tandril on Wayland" "$APP" "$COMP" "$TOTAL" "$RATE" "$PEAK"
    fi
    xsession_end "$app"
}

# round_tandril_xwayland ROUND: one round of Tandril on Xwayland in the same
# weston, for comparison (it presents through MIT-SHM there).
y_app=() y_weston=() y_xw=() y_total=() y_rate=()
round_tandril_xwayland() {
    local round=$1 display xw count0 ms0 count1 ms1
    ticks_log=$WS_DIR/tandril-xwayland-$round.ticks
    local err=$WS_DIR/tandril-xwayland-$round.err
    display=$(wsession_x_display)
    env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WS_DIR/runtime" \
        QT_FORCE_STDERR_LOGGING=1 QT_MESSAGE_PATTERN='%{category}: %{message}' \
        "$program" --debug-present --start >"$ticks_log" 2>"$err" &
    app=$!
    xsession_track "$app"
    wait_until 30 "Tandril's first ticks on Xwayland" ticking || gave_up "no ticks on Xwayland" "$round" "$err"
    xw=$(xwayland_pid)
    sleep 1
    read -r count0 ms0 < <(last_count)
    wmeasure "$app" "$xw"
    read -r count1 ms1 < <(last_count)
    y_app+=("$APP") y_weston+=("$WESTON") y_xw+=("$XW") y_total+=("$TOTAL")
    y_rate+=("$(awk -v n=$((count1 - count0)) -v ms=$((ms1 - ms0)) 'BEGIN { printf "%.1f", (ms > 0 ? n / ms * 1000 : 0) }')")
    printf '  round %d  %-22s program %5.1f  weston %5.1f + Xwayland %5.1f  total %5.1f  (%s ticks/s)\n' \
        "$round" "Tandril on Xwayland" "$APP" "$WESTON" "$XW" "$TOTAL" "${y_rate[-1]}"
    xsession_end "$app"
}

# round_xwayland ROUND: one round of the peer on Xwayland in the same weston.
x_app=() x_weston=() x_xw=() x_total=()
xwayland_pid() { pgrep -P "$WS_WESTON_PID" -x Xwayland | head -n 1; }
round_xwayland() {
    local round=$1 display xw
    local out=$WS_DIR/peer-$round.log
    display=$(wsession_x_display)
    [ -n "$display" ] || { echo "weston started no Xwayland:" >&2; cat "$WS_DIR/weston.log" >&2; exit 1; }
    env -u WAYLAND_DISPLAY DISPLAY="$display" "$peer" "${peer_args[@]}" >"$out" 2>&1 &
    app=$!
    xsession_track "$app"
    wait_until 30 "Xwayland" xwayland_pid >/dev/null || gave_up "weston did not start Xwayland" "$round" "$out"
    xw=$(xwayland_pid)
    xpeer_up() { DISPLAY="$display" xdotool search --all --onlyvisible --pid "$app" >/dev/null 2>&1; }
    wait_until 30 "the peer's window on Xwayland" xpeer_up || gave_up "the peer's window never came up" "$round" "$out"
    sleep 1
    wmeasure "$app" "$xw"
    x_app+=("$APP") x_weston+=("$WESTON") x_xw+=("$XW") x_total+=("$TOTAL")
    printf '  round %d  %-22s program %5.1f  weston %5.1f + Xwayland %5.1f  total %5.1f\n' \
        "$round" "fluidballs, Xwayland" "$APP" "$WESTON" "$XW" "$TOTAL"
    xsession_end "$app"
}

echo "Tandril ($program) natively in weston headless (pixman, 1920x1080), on Xvfb 1920x1080x$depth under openbox,"
echo "and fluidballs ($peer ${peer_args[*]}) on Xwayland in the same weston:"
echo "$rounds alternating rounds each, ${seconds} s measured per round (% of one core)"
load0=$(cut -d' ' -f1 /proc/loadavg)
for ((r = 1; r <= rounds; r++)); do
    round_wayland "$r" measure
    round_tandril "$r" measure
    round_xwayland "$r"
    round_tandril_xwayland "$r"
    if [ -n "$desktop_rounds" ]; then
        for d in "${desktops[@]}"; do round_desktop "$r" "$d"; done
    fi
done
load1=$(cut -d' ' -f1 /proc/loadavg)

m() { median "$@"; }
wl_app=$(m "${w_app[@]}") wl_weston=$(m "${w_weston[@]}") wl_total=$(m "${w_total[@]}")
x11_app=$(m "${t_app[@]}") x11_x=$(m "${t_x[@]}") x11_total=$(m "${t_total[@]}")
xt_app=$(m "${y_app[@]}") xt_weston=$(m "${y_weston[@]}") xt_xw=$(m "${y_xw[@]}") xt_total=$(m "${y_total[@]}")
xw_app=$(m "${x_app[@]}") xw_weston=$(m "${x_weston[@]}") xw_xw=$(m "${x_xw[@]}") xw_total=$(m "${x_total[@]}")
echo
printf '  %-34s %8s  %-28s %8s\n' median program "compositor or X server" total
printf '  %-34s %8.1f  %-28s %8.1f\n' "Tandril, native Wayland in weston" "$wl_app" "weston $(printf %.1f "$wl_weston")" "$wl_total"
printf '  %-34s %8.1f  %-28s %8.1f\n' "Tandril on Xwayland in weston" "$xt_app" \
    "weston $(printf %.1f "$xt_weston") + Xwayland $(printf %.1f "$xt_xw")" "$xt_total"
printf '  %-34s %8.1f  %-28s %8.1f\n' "Tandril on Xvfb + openbox" "$x11_app" "Xvfb $(printf %.1f "$x11_x")" "$x11_total"
printf '  %-34s %8.1f  %-28s %8.1f\n' "fluidballs on Xwayland in weston" "$xw_app" \
    "weston $(printf %.1f "$xw_weston") + Xwayland $(printf %.1f "$xw_xw")" "$xw_total"
echo
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
row "Tandril program, Wayland / X11" "$(ratio "$wl_app" "$x11_app")" "" "<= 1.30"
row "Tandril total on weston / peer's" "$(ratio "$wl_total" "$xw_total")" "" "<= 0.50"
row "Tandril ticks per second, Wayland" "$(printf '%.1f' "$(m "${w_rate[@]}")")" "(median)" ">= 99.5"
row "Tandril ticks per second, X11" "$(printf '%.1f' "$(m "${t_rate[@]}")")" "(median)" ">= 99.5"
printf '  %-34s %8s %s\n' "Tandril CPU per tick, Wayland" "$(m "${w_per_tick[@]}")" "µs (median)"
printf '  %-34s %8s %s\n' "Tandril CPU per tick, X11" "$(m "${t_per_tick[@]}")" "µs (median)"
row "Tandril peak memory, Wayland" "$(largest "${w_peak[@]}")" "MiB (VmHWM, largest)" "<= 64"
row "Tandril peak memory, X11" "$(largest "${t_peak[@]}")" "MiB (VmHWM, largest)" "<= 64"
presenting=$(presented_through "$WS_DIR"/tandril-wayland-*.err)
printf '  %-34s %s\n' "On Wayland Tandril presents" "${presenting:-unknown}"
presenting=$(presented_through "$XS_DIR"/tandril-*.err)
printf '  %-34s %s\n' "On X11 Tandril presents" "${presenting:-unknown}"
[ -z "$desktop_rounds" ] || desktop_rows "$x11_app"
printf '  %-34s %s -> %s\n' "machine load (1 min) start, end" "$load0" "$load1"

if [ -n "$profile" ]; then
    round_wayland 0 record
    report wayland
fi
