#!/usr/bin/env bash
# Tandril on Wayland as a user meets it, with a pointer: weston runs in a
# window of its own in Xvfb (its X11 back end, which turns the X server's
# pointer into a Wayland seat), and clicks go to weston's window. Weston draws
# no frames: the title bars are the program's own. The main window comes up
# maximised with its title bar; About opens its box, whose close box closes
# it; the main window's close box ends the program, properly: exit status 0
# and not a word on stderr (in the sanitised build: no leak, no error).
#
# Usage: wayland_session.sh PROGRAM
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/xsession.sh"
source "$here/screen.sh"

program=$1
for tool in Xvfb weston xdotool import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

step() { echo "-- $*"; }
XS_DIR=$(mktemp -d)
trap xs_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The X server, without a window manager: weston's window lies at its
# top-left corner, its pixels the screen's.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$XS_DIR/display" >"$XS_DIR/xvfb.log" 2>&1 &
XS_XVFB_PID=$!
wait_until 30 "Xvfb to choose a display" grep -q '^[0-9][0-9]*$' "$XS_DIR/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$XS_DIR/display")
mkdir -m 700 "$XS_DIR/runtime"
printf '[core]\nidle-time=0\n[shell]\nstartup-animation=none\nlocking=false\n' >"$XS_DIR/weston.ini"
env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$XS_DIR/runtime" weston --backend=x11-backend.so --use-pixman \
    --width=1280 --height=800 --socket=tandril-session --config="$XS_DIR/weston.ini" >"$XS_DIR/weston.log" 2>&1 &
xsession_track $!
weston_ready() { [ -S "$XS_DIR/runtime/tandril-session" ] && grep -q 'launching.*weston-desktop-shell' "$XS_DIR/weston.log"; }
wait_until 30 "weston to take clients" weston_ready || { cat "$XS_DIR/weston.log" >&2; fail "weston did not start"; }

env -u DISPLAY XDG_RUNTIME_DIR="$XS_DIR/runtime" WAYLAND_DISPLAY=tandril-session QT_QPA_PLATFORM=wayland \
    "$program" </dev/null >"$XS_DIR/out.log" 2>"$XS_DIR/app.log" &
app=$!
xsession_track "$app"
app_alive() { process_ended "$app" && fail "the program ended unexpectedly"; return 0; }

# title_marks SHOT GEOM: the marks (icon, title, buttons) on a title bar's
# light grey, left to right, as text_blocks gives them.
title_marks() { text_blocks "$1" "$2" 0.85; }

# click X Y: a click of the first button there; the pointer then goes back
# to a place of its own, on weston's panel, clear of the windows (weston
# draws it in every screenshot, in the shape the surface under it asks for).
rest() { xdotool mousemove 640 2; }
click() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.2
    rest
}

# ---------------------------------------------------------------------------
step "the main window comes up maximised, with a title bar: icon, title and buttons"
# weston's panel takes the screen's top 32 rows; the window's title bar
# follows. Its last mark on the right is the close box.
bar="1280x20+0+36"
marks=()
rest
main_up() {
    app_alive
    shot "$XS_DIR/main.ppm"
    mapfile -t marks < <(title_marks "$XS_DIR/main.ppm" "$bar")
    [ ${#marks[@]} -ge 4 ] && [ "${marks[0]%% *}" -lt 100 ] && [ "$(echo "${marks[-1]}" | cut -d' ' -f2)" -gt 1180 ]
}
wait_until 60 "the main window's title bar" main_up || fail "no title bar with icon, title and buttons (${marks[*]:-no marks})"
read -r cx0 cx1 cy0 cy1 <<<"${marks[-1]}"
echo "title bar: ${#marks[@]} marks, the close box at $cx0-$cx1, $cy0-$cy1"

# ---------------------------------------------------------------------------
step "About opens its box; its close box closes it"
# The menu bar's entries lie just below the title bar: Start, then About.
mapfile -t entries < <(text_blocks "$XS_DIR/main.ppm" "1280x16+0+62")
[ ${#entries[@]} -eq 2 ] || fail "no menu bar with two entries below the title bar (${entries[*]:-nothing})"
read -r ax0 ax1 ay0 ay1 <<<"${entries[1]}"
click $(((ax0 + ax1) / 2)) $(((ay0 + ay1) / 2))
# What changes on the main window's client area (below its menu bar, where
# the menu's own highlight does not reach) is the box, from the marks on its
# title bar down to its button.
client="1280x700+0+90"
box=
box_up() {
    app_alive
    shot "$XS_DIR/about.ppm"
    box=$(compare "$XS_DIR/main.ppm[$client]" "$XS_DIR/about.ppm[$client]" -compose src -highlight-color white \
        -lowlight-color black png:- 2>/dev/null | convert - -fill black +opaque white -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 150 ] &&
        [ "${BASH_REMATCH[1]}" -lt 1000 ]
}
wait_until 30 "the About box" box_up || fail "no About box appeared (changed: ${box:-nothing})"
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=$((BASH_REMATCH[4] + 90))
box="${bw}x$bh+$bx+$by"
# Its title bar is its top, its close box the last mark there.
mapfile -t box_marks < <(title_marks "$XS_DIR/about.ppm" "$((bw + 20))x24+$((bx - 10))+$((by - 4))")
[ ${#box_marks[@]} -ge 2 ] || fail "the About box ($box) has no title bar with a title and a close box (${box_marks[*]:-no marks})"
read -r bx0 bx1 by0 by1 <<<"${box_marks[-1]}"
echo "About box at $box, its close box at $bx0-$bx1, $by0-$by1"
click $(((bx0 + bx1) / 2)) $(((by0 + by1) / 2))
box_gone() {
    app_alive
    shot "$XS_DIR/closed.ppm"
    [ "$(changed_pixels "$XS_DIR/main.ppm" "$XS_DIR/closed.ppm" "$box")" -eq 0 ]
}
wait_until 30 "the About box to close" box_gone || fail "the About box's close box does not close it"
echo "the About box closed"

# ---------------------------------------------------------------------------
step "the main window's close box ends the program"
click $(((cx0 + cx1) / 2)) $(((cy0 + cy1) / 2))
ended() { process_ended "$app"; }
wait_until 60 "the program to end" ended || fail "the program did not end when its close box was clicked"
status=0
wait "$app" || status=$?
xsession_end "$app"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ ! -s "$XS_DIR/app.log" ] || fail "the program wrote on stderr"
echo "the program ended with status 0, silently"
echo "wayland_session passed"
