#!/usr/bin/env bash
# Tandril on Wayland as a user meets it, with a pointer and keys: weston runs
# in a window of its own in Xvfb (its X11 back end, which turns the X
# server's pointer and keyboard into a Wayland seat), and clicks go to
# weston's window. Weston draws no frames: the title bars are the program's
# own, drawn without the GL stack (no Mesa, no LLVM in its memory). The main
# window comes up maximised with its title bar; About opens its box, whose
# title bar holds a close box alone, moves the box when dragged, and whose
# close box closes it. The main window's maximise button restores it, its
# title bar moves it when dragged and maximises it again when double-clicked;
# minimised it leaves the desktop bare until weston's window switcher
# (Super+Tab) brings it back, and so it does while the discs move (Enter),
# which move on; its close box ends the program, properly: exit
# status 0 and not a word on stderr (in the sanitised build: no leak, no
# error).
#
# Usage: wayland_session.sh PROGRAM
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../harness/sessions/xsession.sh"
source "$here/../../harness/sessions/screen.sh"

program=$1
for tool in Xvfb weston weston-debug xdotool import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

step() { echo "-- $*"; }
XS_DIR=$(mktemp -d)
trap xs_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The X server, without a window manager: weston's window lies at its
# top-left corner, its pixels the screen's.
screen_w=1280 screen_h=800
Xvfb -displayfd 3 -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp -noreset 3>"$XS_DIR/display" \
    >"$XS_DIR/xvfb.log" 2>&1 &
XS_XVFB_PID=$!
wait_until 30 "Xvfb to choose a display" grep -q '^[0-9][0-9]*$' "$XS_DIR/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$XS_DIR/display")
mkdir -m 700 "$XS_DIR/runtime"
printf '[core]\nidle-time=0\n[shell]\nstartup-animation=none\nlocking=false\n' >"$XS_DIR/weston.ini"
# --debug lets weston-debug follow the protocol: a drag goes on only once
# the compositor has taken the move.
env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$XS_DIR/runtime" weston --backend=x11-backend.so --use-pixman \
    --width=$screen_w --height=$screen_h --socket=tandril-session --config="$XS_DIR/weston.ini" --debug \
    >"$XS_DIR/weston.log" 2>&1 &
xsession_track $!
weston_ready() { [ -S "$XS_DIR/runtime/tandril-session" ] && grep -q 'launching.*weston-desktop-shell' "$XS_DIR/weston.log"; }
wait_until 30 "weston to take clients" weston_ready || { cat "$XS_DIR/weston.log" >&2; fail "weston did not start"; }
wayland_env=(XDG_RUNTIME_DIR="$XS_DIR/runtime" WAYLAND_DISPLAY=tandril-session)
env -u DISPLAY "${wayland_env[@]}" stdbuf -oL weston-debug proto >"$XS_DIR/proto.log" 2>&1 &
xsession_track $!

# title_marks SHOT GEOM: the marks (icon, title, buttons) on a title bar's
# light grey, left to right, as text_blocks gives them.
title_marks() { text_blocks "$1" "$2" 0.85; }

# The pointer rests on weston's panel, clear of the windows (weston draws it
# in every screenshot, in the shape the surface under it asks for).
rest() { xdotool mousemove 640 2; }
# click X Y [REPEAT]: a click (or REPEAT clicks) of the first button there.
click() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click --repeat "${3:-1}" --delay 100 1
    sleep 0.2
    rest
}
centre_of() { local x0 x1 y0 y1; read -r x0 x1 y0 y1 <<<"$1"; echo $(((x0 + x1) / 2)) $(((y0 + y1) / 2)); }

# drag X Y DX DY: the first button pressed at X,Y, the pointer moved a few
# pixels, which starts the window's move, and once the compositor has taken
# it, on to X+DX,Y+DY, where the button is let go. The window follows the
# pointer from where the button went down.
moves_taken() { grep -c 'xdg_toplevel@[0-9]*\.move(' "$XS_DIR/proto.log" || true; }
drag() {
    local x=$1 y=$2 taken
    taken=$(moves_taken)
    xdotool mousemove "$x" "$y"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    xdotool mousemove $((x + 6)) "$y"
    xdotool mousemove $((x + 12)) "$y"
    move_asked() { [ "$(moves_taken)" -gt "$taken" ]; }
    wait_until 30 "the program to ask for the move" move_asked || { xdotool mouseup 1; return 1; }
    sleep 0.2
    xdotool mousemove $((x + $3 / 2)) $((y + $4 / 2))
    sleep 0.1
    xdotool mousemove $((x + $3)) $((y + $4))
    sleep 0.2
    xdotool mouseup 1
    sleep 0.2
    rest
}

# changed_box A B GEOM: the bounding box (WxH+X+Y, screen pixels) of what
# differs between two shots within GEOM; fails where nothing does.
changed_box() {
    local box ox oy
    # A black border around the difference, so that the trim measures against
    # black even where everything changed.
    box=$(compare "$1[$3]" "$2[$3]" -compose src -highlight-color white -lowlight-color black png:- 2>/dev/null |
        convert - -fill black +opaque white -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 1 ] || return 1
    ox=${3#*+} oy=${3#*+*+}
    echo "${BASH_REMATCH[1]}x${BASH_REMATCH[2]}+$((BASH_REMATCH[3] - 1 + ${ox%%+*}))+$((BASH_REMATCH[4] - 1 + oy))"
}

# The desktop alone, below weston's panel (the screen's top 32 rows, whose
# clock may change): once drawn (no longer black) and settled.
below_panel="${screen_w}x$((screen_h - 32))+0+32"
rest
desktop_drawn() {
    shot "$XS_DIR/desktop.ppm"
    greater "$(convert "$XS_DIR/desktop.ppm[$below_panel]" -format '%[fx:maxima]' info:)" 0 &&
        shot "$XS_DIR/again.ppm" &&
        [ "$(changed_pixels "$XS_DIR/desktop.ppm" "$XS_DIR/again.ppm" "$below_panel")" -eq 0 ]
}
wait_until 30 "weston's desktop" desktop_drawn || fail "weston drew no desktop"

env -u DISPLAY "${wayland_env[@]}" QT_QPA_PLATFORM=wayland "$program" </dev/null >"$XS_DIR/out.log" 2>"$XS_DIR/app.log" &
app=$!
xsession_track "$app"
app_alive() { process_ended "$app" && fail "the program ended unexpectedly"; return 0; }

# window_box: the bounding box of what differs from the bare desktop below
# the panel: the main window, where nothing else is open.
window=
window_is() {
    app_alive
    shot "$XS_DIR/now.ppm"
    window=$(changed_box "$XS_DIR/desktop.ppm" "$XS_DIR/now.ppm" "$below_panel") || window=
    [[ $window =~ $1 ]]
}
maximised="^${screen_w}x$((screen_h - 32))\+0\+32$"

# bar_marks SHOT GEOM: the title bar's marks into `marks`; at least icon,
# title and three buttons, the first at the bar's left end and the close box
# at its right end.
marks=()
bar_marks() {
    local w gx x0 x1
    read -r w _ gx _ < <(echo "$2" | tr 'x+' '  ')
    mapfile -t marks < <(title_marks "$1" "$2")
    read -r x0 _ _ _ <<<"${marks[0]:-99999 0 0 0}"
    read -r _ x1 _ _ <<<"${marks[-1]:-0 0 0 0}"
    [ ${#marks[@]} -ge 5 ] && [ "$x0" -lt $((gx + 100)) ] && [ "$x1" -gt $((gx + w - 100)) ]
}

# ---------------------------------------------------------------------------
step "the main window comes up maximised, with a title bar: icon, title and buttons"
# weston's panel takes the screen's top 32 rows; the window's title bar
# follows. Its last three marks on the right are its buttons: minimise,
# maximise, close.
bar="${screen_w}x20+0+36"
main_up() { window_is "$maximised" && bar_marks "$XS_DIR/now.ppm" "$bar"; }
wait_until 60 "the main window's title bar" main_up ||
    fail "no maximised window with icon, title and buttons on its title bar (window ${window:-none}, marks ${marks[*]:-none})"
cp "$XS_DIR/now.ppm" "$XS_DIR/main.ppm"
echo "title bar: ${#marks[@]} marks, the buttons at ${marks[-3]%% *}, ${marks[-2]%% *}, ${marks[-1]%% *}"
# libEGL.so.1 itself, glvnd's small dispatcher, comes with Qt's GUI library;
# an EGL display would bring Mesa's EGL, its drivers and libLLVM.
gl_stack='/(libEGL_mesa|libLLVM|libgallium|[a-z0-9_]+_dri)[^/]*\.so'
if grep -qE "$gl_stack" "/proc/$app/maps"; then
    fail "the program loaded the GL stack: $(grep -oE "$gl_stack[^ ]*" "/proc/$app/maps" | sort -u | tr '\n' ' ')"
fi
echo "no Mesa, no LLVM in the program's memory"

# ---------------------------------------------------------------------------
step "About opens its box; its title bar holds a close box alone, moves the box and its close box closes it"
# The menu bar's entries lie just below the title bar: Start, then About.
mapfile -t entries < <(text_blocks "$XS_DIR/main.ppm" "${screen_w}x16+0+62")
[ ${#entries[@]} -eq 2 ] || fail "no menu bar with two entries below the title bar (${entries[*]:-nothing})"
click $(centre_of "${entries[1]}")
# What changes on the main window's client area (below its menu bar, where
# the menu's own highlight does not reach) is the box, frame and all.
client="${screen_w}x700+0+90"
box=
box_up() {
    app_alive
    shot "$XS_DIR/about.ppm"
    box=$(changed_box "$XS_DIR/main.ppm" "$XS_DIR/about.ppm" "$client") || box=
    [[ $box =~ ^([0-9]+)x ]] && [ "${BASH_REMATCH[1]}" -gt 150 ] && [ "${BASH_REMATCH[1]}" -lt 1000 ]
}
wait_until 30 "the About box" box_up || fail "no About box appeared (changed: ${box:-nothing})"
read -r bw bh bx by < <(echo "$box" | tr 'x+' '  ')
# Its title bar is its top 30 rows; the marks lie inside its outline.
mapfile -t box_marks < <(title_marks "$XS_DIR/about.ppm" "$((bw - 16))x20+$((bx + 8))+$((by + 6))")
[ ${#box_marks[@]} -ge 2 ] || fail "the About box ($box) has no title bar with a title and a close box (${box_marks[*]:-no marks})"
right_marks=0
for mark in "${box_marks[@]}"; do
    read -r x0 _ _ _ <<<"$mark"
    [ "$x0" -gt $((bx + bw * 2 / 3)) ] && right_marks=$((right_marks + 1))
done
[ "$right_marks" -eq 1 ] || fail "the About box's title bar has $right_marks buttons, not a close box alone (${box_marks[*]})"
echo "About box at $box, a close box alone at its title bar's end (${box_marks[-1]})"

# Dragged by its title bar, left of its close box, it follows the pointer.
read -r tx0 _ _ _ <<<"${box_marks[-1]}"
drag $((tx0 - 40)) $((by + 15)) 60 40 || fail "the program asked for no move when the About box's title bar was dragged"
moved=
box_moved() {
    app_alive
    shot "$XS_DIR/moved.ppm"
    moved=$(changed_box "$XS_DIR/main.ppm" "$XS_DIR/moved.ppm" "$client") || moved=
    [ "$moved" = "${bw}x$bh+$((bx + 60))+$((by + 40))" ]
}
wait_until 30 "the About box to move" box_moved ||
    fail "the About box ($box) did not move by 60,40 with its title bar (now: ${moved:-nowhere})"
echo "the About box moved with its title bar to $moved"
click $(centre_of "${box_marks[-1]}" | awk '{ print $1 + 60, $2 + 40 }')
box_gone() { window_is "$maximised" && [ "$(changed_pixels "$XS_DIR/main.ppm" "$XS_DIR/now.ppm" "$client")" -eq 0 ]; }
wait_until 30 "the About box to close" box_gone || fail "the About box's close box does not close it"
echo "the About box closed"

# ---------------------------------------------------------------------------
step "the maximise button restores the window; its title bar moves it, and a double-click maximises it again"
click $(centre_of "${marks[-2]}")
# Restored: its client area as designed, 819 x 702 below the menu bar,
# within borders on three sides and the title bar.
restored_size="^$((819 + 8))x(7[4-9][0-9])\+"
wait_until 30 "the window to be restored" window_is "$restored_size" ||
    fail "the maximise button did not restore the window (now: ${window:-nothing})"
read -r ww wh wx wy < <(echo "$window" | tr 'x+' '  ')
echo "restored to $window"
bar_marks "$XS_DIR/now.ppm" "$((ww - 16))x20+$((wx + 8))+$((wy + 6))" ||
    fail "the restored window's title bar lacks icon, title or buttons (${marks[*]:-no marks})"
# (Down by little: the whole window stays on the screen.)
drag $((wx + 60)) $((wy + 15)) 150 12 || fail "the program asked for no move when the title bar was dragged"
wait_until 30 "the window to move" window_is "^${ww}x$wh\+$((wx + 150))\+$((wy + 12))$" ||
    fail "the window ($ww x $wh at $wx,$wy) did not move by 150,12 with its title bar (now: ${window:-nowhere})"
echo "moved with its title bar to $window"
click $((wx + 150 + ww / 2 - 80)) $((wy + 12 + 15)) 2
wait_until 30 "the window to be maximised" window_is "$maximised" ||
    fail "a double-click on the title bar did not maximise the window (now: ${window:-nothing})"
echo "a double-click on the title bar maximised it"

# ---------------------------------------------------------------------------
step "the minimise button leaves the desktop bare; weston's window switcher brings the window back"
bar_marks "$XS_DIR/now.ppm" "$bar" || fail "the maximised window's title bar lacks its buttons (${marks[*]:-no marks})"
click $(centre_of "${marks[-3]}")
bare() { app_alive; shot "$XS_DIR/now.ppm"; [ "$(changed_pixels "$XS_DIR/desktop.ppm" "$XS_DIR/now.ppm" "$below_panel")" -eq 0 ]; }
wait_until 30 "the window to be minimised" bare || fail "the minimise button left the window on the screen"
echo "minimised: the desktop is bare"
xdotool mousemove $((screen_w / 2)) $((screen_h / 2)) key super+Tab
rest
wait_until 30 "the window to come back" window_is "$maximised" ||
    fail "Super+Tab did not bring the minimised window back (now: ${window:-nothing})"
echo "Super+Tab brought it back, maximised"

# ---------------------------------------------------------------------------
step "Enter starts the discs; minimised while they move and brought back, the window shows them moving on"
# The drawing area, below the menu bar (a click there gives the window the
# keyboard, as a user's would).
area="$((screen_w - 16))x$((screen_h - 110))+8+100"
click $((screen_w / 2)) $((screen_h / 2))
xdotool key Return
discs() { app_alive; shot "$XS_DIR/now.ppm"; greater "$(colour_share "$XS_DIR/now.ppm" "$area")" 0.001; }
moving() {
    discs || return 1
    cp "$XS_DIR/now.ppm" "$XS_DIR/then.ppm"
    moved() { app_alive; shot "$XS_DIR/now.ppm"; [ "$(changed_pixels "$XS_DIR/then.ppm" "$XS_DIR/now.ppm" "$area")" -gt 0 ]; }
    wait_until 20 "the discs to move" moved
}
wait_until 30 "the discs" moving || fail "no discs move in the drawing area after Enter"
echo "the discs move"
click $(centre_of "${marks[-3]}")
wait_until 30 "the window to be minimised" bare || fail "the minimise button left the window on the screen"
xdotool mousemove $((screen_w / 2)) $((screen_h / 2)) key super+Tab
rest
wait_until 30 "the window to come back" window_is "$maximised" ||
    fail "Super+Tab did not bring the minimised window back (now: ${window:-nothing})"
wait_until 30 "the discs to move" moving ||
    fail "minimised while the discs moved and brought back, the drawing area shows no discs, or they do not move"
echo "brought back, the discs move on"

# ---------------------------------------------------------------------------
step "the main window's close box ends the program"
bar_marks "$XS_DIR/now.ppm" "$bar" || fail "the window's title bar lacks its close box (${marks[*]:-no marks})"
click $(centre_of "${marks[-1]}")
closed_cleanly "$app"
[ ! -s "$XS_DIR/app.log" ] || fail "the program wrote on stderr"
echo "the program ended with status 0, silently"
echo "wayland_session passed"
