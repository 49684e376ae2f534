# weston with a seat, for the checks that drive the program with a pointer
# and keys: weston's X11 back end in an Xvfb of its own (the X server's
# pointer and keyboard become weston's seat), pixman, the desktop shell.
# Sourced after xsession.sh (whose wait_until, xsession_track and cleanup it
# uses), not run.
#
#   wseat_start [--debug] WIDTHxHEIGHT SCALE...   one output per scale, side by
#                                     side from the left, each WIDTHxHEIGHT in
#                                     weston's units; their windows lie side by
#                                     side on the X screen, top-aligned
#   wseat_env                         the environment a native client needs
#   wseat_point X Y                   the X screen's pixel under weston's point
#   wseat_output X                    the output (0, 1, ...) that holds column X
#
# XS_DIR is the scratch folder (removed at exit). WSEAT_W and WSEAT_H are an
# output's size, WSEAT_SCALES its scales, WSEAT_LEFT the X screen's column
# where each output's window begins. weston's panel takes each output's top
# 32 rows (of its units); its clock is off, so that nothing but the program
# makes weston repaint.

WSEAT_W=
WSEAT_H=
WSEAT_SCALES=()
WSEAT_LEFT=()
WSEAT_SOCKET=tandril-seat

# need_wseat: ends the script as skipped (status 77) without the tools.
need_wseat() {
    local tool
    for tool in Xvfb weston weston-debug xdotool xwininfo import convert compare identify; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed"
            exit 77
        fi
    done
}

wseat_start() {
    local debug= size scale i screen_w=0 screen_h=0 window
    [ "$1" = --debug ] && { debug=--debug; shift; }
    size=$1
    shift
    WSEAT_W=${size%x*} WSEAT_H=${size#*x} WSEAT_SCALES=("$@") WSEAT_LEFT=()
    for scale in "${WSEAT_SCALES[@]}"; do
        WSEAT_LEFT+=("$screen_w")
        screen_w=$((screen_w + WSEAT_W * scale))
        [ $((WSEAT_H * scale)) -le "$screen_h" ] || screen_h=$((WSEAT_H * scale))
    done

    XS_DIR=$(mktemp -d)
    trap xs_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset 3>"$XS_DIR/display" \
        >"$XS_DIR/xvfb.log" 2>&1 &
    XS_XVFB_PID=$!
    wait_until 30 "Xvfb to choose a display" grep -q '^[0-9][0-9]*$' "$XS_DIR/display" || return 1
    export DISPLAY=:$(head -n 1 "$XS_DIR/display")
    mkdir -m 700 "$XS_DIR/runtime"
    # No configuration of the user's: windows show at once, the screen never
    # locks, the panel has no clock.
    printf '[core]\nidle-time=0\n[shell]\nstartup-animation=none\nlocking=false\nclock-format=none\n' \
        >"$XS_DIR/weston.ini"
    for i in "${!WSEAT_SCALES[@]}"; do
        printf '[output]\nname=X%d\nmode=%dx%d\nscale=%d\n' $((i + 1)) "$WSEAT_W" "$WSEAT_H" "${WSEAT_SCALES[i]}" \
            >>"$XS_DIR/weston.ini"
    done
    env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$XS_DIR/runtime" weston --backend=x11-backend.so --use-pixman \
        --output-count=${#WSEAT_SCALES[@]} --socket=$WSEAT_SOCKET --config="$XS_DIR/weston.ini" $debug \
        >"$XS_DIR/weston.log" 2>&1 &
    xsession_track $!
    wseat_ready() {
        [ -S "$XS_DIR/runtime/$WSEAT_SOCKET" ] && grep -q 'launching.*weston-desktop-shell' "$XS_DIR/weston.log"
    }
    if ! wait_until 30 "weston to take clients" wseat_ready; then
        cat "$XS_DIR/weston.log" >&2
        return 1
    fi
    # weston opens every output's window at the X screen's corner.
    for i in "${!WSEAT_SCALES[@]}"; do
        window=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Weston Compositor - X$((i + 1))\".*/\1/p")
        [ -n "$window" ] || return 1
        xdotool windowmove "$window" "${WSEAT_LEFT[i]}" 0
    done
}

wseat_env() {
    echo "XDG_RUNTIME_DIR=$XS_DIR/runtime WAYLAND_DISPLAY=$WSEAT_SOCKET"
}

wseat_output() {
    local i=$(($1 / WSEAT_W))
    [ "$i" -lt ${#WSEAT_SCALES[@]} ] || i=$((${#WSEAT_SCALES[@]} - 1))
    echo "$i"
}

wseat_point() {
    local i
    i=$(wseat_output "$1")
    echo $((WSEAT_LEFT[i] + ($1 - i * WSEAT_W) * WSEAT_SCALES[i])) $(($2 * WSEAT_SCALES[i]))
}
