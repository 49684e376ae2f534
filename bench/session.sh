#!/usr/bin/env bash
# The sessions a run of bench/app_bench.py needs, started by the helpers the
# real-window tests use (harness/sessions/) and kept until the caller is done.
# Prints what it started, one NAME=VALUE line each, then "ready", and ends
# everything once its standard input closes (or a signal comes).
#
# Usage: bench/session.sh WIDTHxHEIGHTxDEPTH [--weston] [--desktops] [--wine PREFIX]
#   always      Xvfb at that size and depth under openbox: x.server, x.wm
#               (process ids) and x.env.NAME (the environment of its clients)
#   --weston    weston headless (pixman) at 1920x1080, with Xwayland:
#               weston.pid, weston.env.NAME (a native client's environment),
#               weston.xenv.NAME (an X client's on its Xwayland)
#   --desktops  GNOME's and KDE's compositors headless at 1920x1080, each
#               with a runtime folder and a D-Bus session of its own:
#               mutter.pid, mutter.env.NAME, kwin.pid, kwin.env.NAME
#   --wine PREFIX  that Wine prefix (made on first use) for programs on the
#               X display: wine.loader, wine.env.NAME
set -euo pipefail
sessions=$(dirname "${BASH_SOURCE[0]}")/../harness/sessions
source "$sessions/xsession.sh"

screen=$1
shift
weston= desktops= wine=
while [ $# -gt 0 ]; do
    case $1 in
        --weston) weston=1; shift ;;
        --desktops) desktops=1; shift ;;
        --wine) wine=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

# The helpers say what they do on stdout, which is the caller's channel.
xsession_start "$screen" >&2
echo "x.server=$XS_XVFB_PID"
echo "x.wm=$XS_WM_PID"
echo "x.env.DISPLAY=$DISPLAY"
echo "x.env.QT_QPA_PLATFORM=xcb"
echo "x.env.XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"

if [ -n "$weston" ]; then
    source "$sessions/wsession.sh"
    wsession_start --xwayland 1920x1080 >&2
    echo "weston.pid=$WS_WESTON_PID"
    echo "weston.env.XDG_RUNTIME_DIR=$WS_DIR/runtime"
    echo "weston.env.WAYLAND_DISPLAY=$WS_SOCKET"
    xdisplay=$(wsession_x_display)
    [ -n "$xdisplay" ] || { echo "weston started no Xwayland:" >&2; cat "$WS_DIR/weston.log" >&2; exit 1; }
    echo "weston.xenv.DISPLAY=$xdisplay"
    echo "weston.xenv.XDG_RUNTIME_DIR=$WS_DIR/runtime"
fi

# desktop NAME SOCKET PROCESS COMMAND...: the compositor NAME (its process
# named PROCESS) under a D-Bus session of its own, once its socket is there.
desktop() {
    local name=$1 socket=$2 process=$3 run=$XS_DIR/runtime-$1 launcher pid
    shift 3
    mkdir -m 700 "$run"
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$run" \
        dbus-run-session -- "$@" >"$XS_DIR/$name.log" 2>&1 &
    launcher=$!
    xsession_track "$launcher"
    if ! wait_until 60 "$name to take clients" test -S "$run/$socket"; then
        cat "$XS_DIR/$name.log" >&2
        exit 1
    fi
    pid=$(pgrep -P "$launcher" -x "$process" | head -n 1)
    # Stopped before its launcher, which then ends its D-Bus session.
    xsession_track "$pid"
    echo "$name.pid=$pid"
    echo "$name.env.XDG_RUNTIME_DIR=$run"
    echo "$name.env.WAYLAND_DISPLAY=$socket"
}

if [ -n "$desktops" ]; then
    # mutter composites with OpenGL, here in software.
    desktop mutter tandril-mutter mutter \
        mutter --headless --wayland --no-x11 --virtual-monitor 1920x1080 --wayland-display=tandril-mutter
    # kwin_wayland carries a file capability (to raise its own limits) that a
    # container may refuse to grant: it then cannot even start. A copy of the
    # program has no capability and runs.
    kwin=$(command -v kwin_wayland)
    if ! "$kwin" --version >/dev/null 2>&1; then
        cp "$kwin" "$XS_DIR/kwin_wayland"
        kwin=$XS_DIR/kwin_wayland
    fi
    # Compositing with QPainter, in software as weston's pixman does.
    desktop kwin tandril-kwin kwin_wayland \
        env KWIN_COMPOSE=Q "$kwin" --virtual --no-lockscreen --width 1920 --height 1080 --socket tandril-kwin
fi

if [ -n "$wine" ]; then
    source "$sessions/wine.sh"
    wine_need >&2
    wine_prefix "$wine" >&2
    echo "wine.loader=$WINE_LOADER"
    for name in WINEPREFIX WINEDEBUG WINEDLLOVERRIDES; do
        echo "wine.env.$name=${!name}"
    done
fi

echo ready
# Until the caller closes our input; the exit then ends the sessions.
read -r _ || true
