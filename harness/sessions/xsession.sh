# A private X session for the end-to-end test and the app benchmark: an Xvfb
# server on a display number it picks itself, openbox as window manager, and a
# cleanup on exit that ends every process started here. Sourced, not run.
#
#   xsession_start [WIDTHxHEIGHTxDEPTH]   start both, export DISPLAY
#   xsession_track PID                    end PID too when the script exits
#   xsession_end PID                      end a tracked process now, track it no more
#   wait_until SECONDS WHAT COMMAND...    poll COMMAND until it succeeds
#   focus_window ID                       make a window the active one
#   fail MESSAGE...                       end the script: the message, the
#                                         program's output (XS_DIR/app.log)
#                                         and, if XS_FAILURE_SHOT names a
#                                         file, the screen at that moment
#
# XS_DIR is a scratch folder removed at exit; XS_XVFB_PID and XS_WM_PID are
# the server's and the window manager's ids.

XS_DIR=
XS_XVFB_PID=
XS_WM_PID=
XS_PIDS=()
XS_FAILURE_SHOT=

# process_ended PID: true once the process is gone or a zombie.
process_ended() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -z "$state" ] || [ "$state" = Z ]
}

# now_ms: milliseconds on the monotonic-enough wall clock.
now_ms() {
    local ns
    ns=$(date +%s%N)
    echo $((ns / 1000000))
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every 50 ms until it
# succeeds; after SECONDS says what was awaited and returns 1.
wait_until() {
    local limit=$1 what=$2
    shift 2
    local deadline=$(($(now_ms) + limit * 1000))
    until "$@"; do
        if [ "$(now_ms)" -ge "$deadline" ]; then
            echo "timed out after ${limit}s waiting for $what" >&2
            return 1
        fi
        sleep 0.05
    done
}

xsession_track() {
    XS_PIDS+=("$1")
}

# Ends one process: a polite TERM, then KILL if it lingers. Reaps it when it
# is our child, so no zombie outlives the script either.
xs_stop() {
    local pid=$1 i
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    kill -TERM "$pid" 2>/dev/null
    # A process held stopped acts on the signal only once it runs again.
    kill -CONT "$pid" 2>/dev/null
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# For scripts that run one client after another: the process is ended (or
# reaped, if it has ended already) and forgotten, so that its id, once free
# for another process, is not signalled at exit.
xsession_end() {
    local pid=$1 kept=() p
    # Called as a condition, so that a kill that finds the process gone does
    # not end a script that runs with errexit.
    xs_stop "$pid" || true
    for p in "${XS_PIDS[@]}"; do
        [ "$p" = "$pid" ] || kept+=("$p")
    done
    XS_PIDS=("${kept[@]}")
}

# closed_cleanly APP: APP, whose close box was just clicked, ends within a
# minute and with status 0; its session ends with it. Fails otherwise.
closed_cleanly() {
    local app=$1 status=0
    ended() { process_ended "$app"; }
    wait_until 60 "the program to end" ended || fail "the program did not end when its close box was clicked"
    wait "$app" || status=$?
    xsession_end "$app"
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

xs_cleanup() {
    local status=$? i
    # Whatever fails here, the rest must still run.
    set +e
    # Clients first, then the window manager, then the server they talk to.
    for ((i = ${#XS_PIDS[@]} - 1; i >= 0; i--)); do
        xs_stop "${XS_PIDS[i]}"
    done
    [ -n "$XS_WM_PID" ] && xs_stop "$XS_WM_PID"
    [ -n "$XS_XVFB_PID" ] && xs_stop "$XS_XVFB_PID"
    [ -n "$XS_DIR" ] && rm -rf "$XS_DIR"
    return "$status"
}

# wm_ready: openbox has claimed the screen (its check window carries its name)
# and published the work area that windows are placed in.
xs_wm_ready() {
    local check
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
    xprop -id "$check" -notype _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"' || return 1
    xprop -root -notype _NET_WORKAREA 2>/dev/null | grep -q '= [0-9]'
}

xsession_start() {
    local screen=${1:-1920x1080x24} fd_file display=

    XS_DIR=$(mktemp -d)
    trap xs_cleanup EXIT
    # Signals end the script through its EXIT trap, which ends the session.
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP

    # Xvfb takes the first free display and writes its number to the fd.
    fd_file=$XS_DIR/display
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
        3>"$fd_file" >"$XS_DIR/xvfb.log" 2>&1 &
    XS_XVFB_PID=$!
    if ! wait_until 30 "Xvfb to choose a display" grep -q '^[0-9][0-9]*$' "$fd_file"; then
        cat "$XS_DIR/xvfb.log" >&2
        return 1
    fi
    display=$(head -n 1 "$fd_file")
    export DISPLAY=:$display
    # Only this X server: no Wayland session, no other toolkit back end.
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    mkdir -m 700 "$XS_DIR/runtime"
    export XDG_RUNTIME_DIR=$XS_DIR/runtime

    # openbox with its stock settings, whatever the user's own say.
    XDG_CONFIG_HOME=$XS_DIR/config openbox --sm-disable >"$XS_DIR/openbox.log" 2>&1 &
    XS_WM_PID=$!
    if ! wait_until 30 "openbox to manage the screen" xs_wm_ready; then
        cat "$XS_DIR/openbox.log" >&2
        return 1
    fi
}

# focus_window ID: asks the window manager to activate a window, as a click on
# it would, until it is the active one. Asking once is not enough: a window
# that has only just been mapped may not take it yet.
xs_is_active() {
    xdotool windowactivate "$1" >/dev/null 2>&1
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}
focus_window() {
    wait_until 10 "window $1 to take the focus" xs_is_active "$1"
}

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$XS_FAILURE_SHOT" ] && import -silent -window root "$XS_FAILURE_SHOT" 2>/dev/null; then
        echo "the screen at that moment: $XS_FAILURE_SHOT" >&2
    fi
    if [ -n "$XS_DIR" ] && [ -s "$XS_DIR/app.log" ]; then
        echo "--- the program's output:" >&2
        cat "$XS_DIR/app.log" >&2
    fi
    exit 1
}
