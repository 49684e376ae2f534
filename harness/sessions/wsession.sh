# A private Wayland session for the real-window test and the app benchmark:
# weston headless (pixman renderer) with its own runtime folder and socket,
# ended on exit together with everything started in it. Sourced after
# xsession.sh (whose wait_until, process_ended and xs_stop it uses), not run.
#
#   wsession_start [--xwayland] [--scale=N] [WIDTHxHEIGHT]   start weston
#   wsession_env                                 the environment a native client needs, as NAME=VALUE words
#   wsession_x_display                           Xwayland's display (":N"), once weston has started it
#   wshot FILE                                   the screen as weston composes it, as PNG
#
# WS_DIR is a scratch folder removed at exit; WS_WESTON_PID is weston's id.

WS_DIR=
WS_WESTON_PID=
WS_SOCKET=tandril-wayland

# need_weston: ends the script as skipped (status 77) without weston and its
# screenshot client.
need_weston() {
    local tool
    for tool in weston weston-screenshooter weston-debug convert compare identify; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed"
            exit 77
        fi
    done
}

ws_cleanup() {
    set +e
    [ -n "$WS_WESTON_PID" ] && xs_stop "$WS_WESTON_PID"
    [ -n "$WS_DIR" ] && rm -rf "$WS_DIR"
    WS_WESTON_PID=
    WS_DIR=
}

ws_ready() {
    [ -S "$WS_DIR/runtime/$WS_SOCKET" ] && grep -q 'launching.*weston-desktop-shell' "$WS_DIR/weston.log"
}

wsession_start() {
    local xwayland= scale=--scale=1 size=1920x1080
    [ "${1:-}" = --xwayland ] && { xwayland=--xwayland; shift; }
    [[ ${1:-} == --scale=* ]] && { scale=$1; shift; }
    size=${1:-$size}
    WS_DIR=$(mktemp -d)
    mkdir -m 700 "$WS_DIR/runtime" "$WS_DIR/shots"
    # Both sessions go at exit, whichever was started first.
    # Clients first, then the servers they talk to.
    trap 'if declare -F xs_cleanup >/dev/null; then xs_cleanup; fi; ws_cleanup' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    # No configuration of the user's: the screen shows windows at once (no
    # fade in from black) and never locks.
    printf '[core]\nidle-time=0\n[shell]\nstartup-animation=none\nlocking=false\n' >"$WS_DIR/weston.ini"
    # --debug lets the screenshot client read the screen.
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$WS_DIR/runtime" \
        weston --backend=headless-backend.so --use-pixman --width="${size%x*}" --height="${size#*x}" \
        --socket="$WS_SOCKET" --idle-time=0 --config="$WS_DIR/weston.ini" --debug $xwayland "$scale" \
        >"$WS_DIR/weston.log" 2>&1 &
    WS_WESTON_PID=$!
    if ! wait_until 30 "weston to take clients" ws_ready; then
        cat "$WS_DIR/weston.log" >&2
        return 1
    fi
}

wsession_env() {
    echo "XDG_RUNTIME_DIR=$WS_DIR/runtime WAYLAND_DISPLAY=$WS_SOCKET"
}

# weston starts Xwayland when the first X client connects; the display is
# listening from the start.
wsession_x_display() {
    sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WS_DIR/weston.log" | head -n 1
}

# The screenshot client writes into the current folder under a name of its
# own, by the second: it runs in a folder of its own.
wshot() {
    local made
    rm -f "$WS_DIR"/shots/*
    (cd "$WS_DIR/shots" && env $(wsession_env) timeout 20 weston-screenshooter >/dev/null 2>&1) || return 1
    made=$(ls "$WS_DIR"/shots/*.png 2>/dev/null | head -n 1)
    [ -n "$made" ] && mv "$made" "$1"
}
