# GNOME's mutter with a seat, for the checks that drive the program with a
# pointer and keys: mutter nested (its window in an Xvfb of its own, whose
# pointer and keyboard become mutter's seat), Wayland only, under a D-Bus
# session of its own. Sourced after xsession.sh (whose wait_until,
# xsession_track and cleanup it uses), not run.
#
#   mseat_start WIDTHxHEIGHT [SCALE]  one monitor of WIDTHxHEIGHT in mutter's
#                                     units, scaled SCALE (1 unless given);
#                                     mutter's window fills the X screen
#   mseat_env                         the environment a native client needs
#   mseat_point X Y                   the X screen's pixel under mutter's point
#   mseat_shot FILE                   the monitor as shown (mutter draws the
#                                     pointer into it), as the file's type
#
# XS_DIR is the scratch folder (removed at exit). MSEAT_W and MSEAT_H are the
# monitor's size in mutter's units, MSEAT_SCALE its scale, MSEAT_PID mutter's
# process. mutter alone has no panel: the whole monitor is for windows, and
# a window larger than the monitor is shown maximised.

MSEAT_W=
MSEAT_H=
MSEAT_SCALE=
MSEAT_PID=
MSEAT_SOCKET=tandril-mseat

# need_mseat: ends the script as skipped (status 77) without the tools.
need_mseat() {
    local tool
    for tool in Xvfb mutter dbus-run-session xdotool xwininfo import convert compare identify; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed"
            exit 77
        fi
    done
}

mseat_start() {
    local size=$1 launcher
    MSEAT_W=${size%x*} MSEAT_H=${size#*x} MSEAT_SCALE=${2:-1}
    local width=$((MSEAT_W * MSEAT_SCALE)) height=$((MSEAT_H * MSEAT_SCALE))

    XS_DIR=$(mktemp -d)
    trap xs_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 3>"$XS_DIR/display" \
        >"$XS_DIR/xvfb.log" 2>&1 &
    XS_XVFB_PID=$!
    wait_until 30 "Xvfb to choose a display" grep -q '^[0-9][0-9]*$' "$XS_DIR/display" || return 1
    export DISPLAY=:$(head -n 1 "$XS_DIR/display")
    mkdir -m 700 "$XS_DIR/runtime"
    # No settings of the user's (nor a monitor layout mutter kept): a key file
    # of our own, read by mutter and by GTK clients alike; no animations, so
    # that a window shows at once where it ends up.
    mkdir -p "$XS_DIR/config/glib-2.0/settings" "$XS_DIR/data" "$XS_DIR/cache"
    printf '[org/gnome/desktop/interface]\nenable-animations=false\n' \
        >"$XS_DIR/config/glib-2.0/settings/keyfile"
    # The nested back end takes its monitor (in device pixels) and its scale
    # from these variables.
    env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$XS_DIR/runtime" XDG_CONFIG_HOME="$XS_DIR/config" \
        XDG_DATA_HOME="$XS_DIR/data" XDG_CACHE_HOME="$XS_DIR/cache" GSETTINGS_BACKEND=keyfile \
        MUTTER_DEBUG_DUMMY_MODE_SPECS="${width}x${height}" MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$MSEAT_SCALE" \
        dbus-run-session -- mutter --wayland --nested --no-x11 --wayland-display=$MSEAT_SOCKET \
        >"$XS_DIR/mutter.log" 2>&1 &
    launcher=$!
    xsession_track "$launcher"
    mseat_ready() {
        [ -S "$XS_DIR/runtime/$MSEAT_SOCKET" ] &&
            xwininfo -root -tree | grep -q "^ *0x[0-9a-f]* \"mutter\": ().* ${width}x${height}+"
    }
    if ! wait_until 60 "mutter to take clients" mseat_ready; then
        cat "$XS_DIR/mutter.log" >&2
        return 1
    fi
    MSEAT_PID=$(pgrep -P "$launcher" -x mutter | head -n 1)
    [ -n "$MSEAT_PID" ] || return 1
    # Ended before its launcher, which then ends its D-Bus session.
    xsession_track "$MSEAT_PID"
}

mseat_env() {
    echo "XDG_RUNTIME_DIR=$XS_DIR/runtime WAYLAND_DISPLAY=$MSEAT_SOCKET XDG_CONFIG_HOME=$XS_DIR/config" \
        "XDG_DATA_HOME=$XS_DIR/data XDG_CACHE_HOME=$XS_DIR/cache GSETTINGS_BACKEND=keyfile"
}

# mutter's window lies at the X screen's corner, one device pixel to one.
mseat_point() {
    echo $(($1 * MSEAT_SCALE)) $(($2 * MSEAT_SCALE))
}

mseat_shot() {
    import -silent -window root "$1"
}
