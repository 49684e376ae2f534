# The --desktops part of bench/app_bench.sh --wayland, sourced by its Wayland
# comparison: Tandril natively under the compositors of two desktops, each
# headless at 1920x1080 with a runtime folder and a D-Bus session of its own,
# started once and idle between their rounds, which alternate with the rest:
#   mutter   GNOME's, --headless --wayland --no-x11 --virtual-monitor; it
#            composites with OpenGL, here the software renderer's, so its
#            own figure says nothing of a desktop with a graphics card;
#   kwin     KDE's kwin_wayland --virtual, compositing with QPainter
#            (KWIN_COMPOSE=Q), in software as weston's pixman does.
# For each: Tandril's program CPU, the compositor's, its ticks per second and
# peak memory, and its program CPU against X11's in the same run.

desktops=(mutter kwin)
declare -A desk_pid desk_env desk_app desk_comp desk_rate desk_peak

# desk_launch NAME SOCKET PROCESS COMMAND...: the compositor NAME (its
# process named PROCESS) under a D-Bus session of its own; waits for its
# socket.
desk_launch() {
    local name=$1 socket=$2 process=$3 run=$WS_DIR/runtime-$1 launcher pid
    shift 3
    mkdir -m 700 "$run"
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$run" \
        dbus-run-session -- "$@" >"$WS_DIR/$name.log" 2>&1 &
    launcher=$!
    xsession_track "$launcher"
    if ! wait_until 60 "$name to take clients" test -S "$run/$socket"; then
        cat "$WS_DIR/$name.log" >&2
        exit 1
    fi
    pid=$(pgrep -P "$launcher" -x "$process" | head -n 1)
    # Stopped before its launcher, which then ends its D-Bus session.
    xsession_track "$pid"
    desk_pid[$name]=$pid
    desk_env[$name]="XDG_RUNTIME_DIR=$run WAYLAND_DISPLAY=$socket"
}

desk_launch mutter tandril-mutter mutter \
    mutter --headless --wayland --no-x11 --virtual-monitor 1920x1080 --wayland-display=tandril-mutter
# kwin_wayland carries a file capability (to raise its own limits) that a
# container may refuse to grant: it then cannot even start. A copy of the
# program has no capability and runs.
kwin=$(command -v kwin_wayland)
if ! "$kwin" --version >/dev/null 2>&1; then
    cp "$kwin" "$WS_DIR/kwin_wayland"
    kwin=$WS_DIR/kwin_wayland
fi
desk_launch kwin tandril-kwin kwin_wayland \
    env KWIN_COMPOSE=Q "$kwin" --virtual --no-lockscreen --width 1920 --height 1080 --socket tandril-kwin

# round_desktop ROUND NAME: one round of Tandril natively under NAME.
round_desktop() {
    local round=$1 name=$2
    # shellcheck disable=SC2086 # the environment is NAME=VALUE words
    native_start "$round" "$name" ${desk_env[$name]}
    native_measure "${desk_pid[$name]}"
    desk_app[$name]+=" $APP" desk_comp[$name]+=" $COMP" desk_rate[$name]+=" $RATE" desk_peak[$name]+=" $PEAK"
    printf '  round %d  %-22s program %5.1f  %-6s %5.1f                 total %5.1f  (%s ticks/s, %s MiB)\n' \
        "$round" "Tandril on $name" "$APP" "$name" "$COMP" "$TOTAL" "$RATE" "$PEAK"
    xsession_end "$app"
}

# desktop_rows X11_PROGRAM: each desktop's medians and its program CPU
# against X11's (the target holds for mutter; kwin's is reported).
desktop_rows() {
    local name
    local -A app
    echo
    printf '  %-34s %8s  %-28s %8s\n' "median, desktop compositors" program compositor "ticks/s"
    for name in "${desktops[@]}"; do
        # shellcheck disable=SC2086 # the figures are words
        app[$name]=$(median ${desk_app[$name]})
        # shellcheck disable=SC2086
        printf '  %-34s %8.1f  %-28s %8.1f\n' "Tandril, native Wayland in $name" "${app[$name]}" \
            "$name $(printf %.1f "$(median ${desk_comp[$name]})")" "$(median ${desk_rate[$name]})"
    done
    for name in "${desktops[@]}"; do
        if [ "$name" = mutter ]; then
            row "Tandril program, $name / X11" "$(ratio "${app[$name]}" "$1")" "" "<= 1.30"
        else
            printf '  %-34s %8s\n' "Tandril program, $name / X11" "$(ratio "${app[$name]}" "$1")"
        fi
        # shellcheck disable=SC2086
        row "Tandril peak memory, $name" "$(largest ${desk_peak[$name]})" "MiB (VmHWM, largest)" "<= 64"
        printf '  %-34s %s\n' "On $name Tandril presents" "$(presented_through "$WS_DIR"/tandril-"$name"-*.err)"
    done
}
