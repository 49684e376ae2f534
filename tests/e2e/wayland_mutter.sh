#!/usr/bin/env bash
# Tandril on GNOME's compositor as a user drives it: mutter nested (its window
# in an Xvfb of its own, whose pointer and keyboard are mutter's seat),
# Wayland only. The program as shipped: a click on the drawing area and
# Enter start the discs; then, while they move, the title bar's restore and
# maximise buttons, and its minimise button (Qt destroys the picture
# window's surface) with mutter's window switching (Super+Tab) to bring the
# window back. After each the program is alive and its discs show and move;
# at the end its close box ends it with status 0.
#
# Usage: wayland_mutter.sh PROGRAM OUT_DIR
# Leaves OUT_DIR/wayland-mutter-failure.png when a check fails.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../harness/sessions/xsession.sh"
source "$here/../../harness/sessions/screen.sh"
source "$here/mseat.sh"

program=$1
out=$2
need_mseat
mkdir -p "$out"
rm -f "$out/wayland-mutter-failure.png"
XS_FAILURE_SHOT=$out/wayland-mutter-failure.png
step() { echo "-- $*"; }

mseat_start 1280x800 || fail "mutter did not start"
W=$MSEAT_W
H=$MSEAT_H

rest() { xdotool mousemove $((W - 2)) $((H - 2)); }
click_at() { xdotool mousemove "$1" "$2" sleep 0.2 click 1 sleep 0.2 mousemove $((W - 2)) $((H - 2)); }
# unpointed SHOT OUT: the shot without the pointer's resting corner.
unpointed() { convert "$1" -fill black -draw "rectangle $((W - 48)),$((H - 48)) $W,$H" "$2"; }

# The desktop alone, once mutter has drawn it and it has settled.
rest
desktop=$XS_DIR/desktop.ppm
drawn() {
    mseat_shot "$XS_DIR/then.ppm"
    sleep 0.5
    mseat_shot "$desktop"
    [ "$(changed_pixels "$XS_DIR/then.ppm" "$desktop" "${W}x$H+0+0")" -eq 0 ]
}
wait_until 60 "mutter to draw its monitor" drawn || fail "mutter did not draw its monitor"
unpointed "$desktop" "$XS_DIR/desktop-unpointed.ppm"

env -u DISPLAY $(mseat_env) QT_QPA_PLATFORM=wayland QT_LOGGING_RULES="tandril.present.debug=true" \
    "$program" </dev/null >"$XS_DIR/out.log" 2>"$XS_DIR/app.log" &
app=$!
xsession_track "$app"
app_alive() { process_ended "$app" && fail "the program ended unexpectedly"; return 0; }

# window_at: the box of what differs from the bare desktop (WL WT WW WH), the
# main window where nothing else is open; fails where nothing does. mutter
# draws the pointer into its shots, in the shape of what lies under it: its
# resting corner is left out (unpointed); and its background's dither
# changes from one repaint to the next: small differences do not count.
window_at() {
    local box
    app_alive
    mseat_shot "$XS_DIR/now.ppm"
    unpointed "$XS_DIR/now.ppm" "$XS_DIR/now-unpointed.ppm"
    box=$(compare -fuzz 6% "$XS_DIR/desktop-unpointed.ppm" "$XS_DIR/now-unpointed.ppm" -compose src -highlight-color white -lowlight-color black png:- \
        2>/dev/null | convert - -fill black +opaque white -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 100 ] || return 1
    WW=${BASH_REMATCH[1]} WH=${BASH_REMATCH[2]} WL=$((BASH_REMATCH[3] - 1)) WT=$((BASH_REMATCH[4] - 1))
}
maximised() { window_at && [ "$WW" -ge $((W - 8)) ] && [ "$WH" -ge $((H - 8)) ]; }
restored() { window_at && [ "$WW" -lt $((W - 40)) ]; }
gone() { app_alive; ! window_at; }

# The title bar's buttons (the last three marks on its light grey: minimise,
# maximise or restore, close) of the window window_at found.
bar_buttons() {
    local marks
    window_at || return 1
    mapfile -t marks < <(text_blocks "$XS_DIR/now.ppm" "$((WW - 8))x22+$((WL + 4))+$((WT + 4))" 0.85)
    [ ${#marks[@]} -ge 5 ] || return 1
    BUTTONS=("${marks[@]: -3}")
}
press_button() {
    local x0 x1 y0 y1
    read -r x0 x1 y0 y1 <<<"${BUTTONS[$1]}"
    click_at $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
}

# The drawing area: the window's box less its frame and menu bar, inset;
# discs show there, and move on within some seconds.
moving() {
    local area
    window_at || return 1
    area="$((WW - 16))x$((WH - 90))+$((WL + 8))+$((WT + 80))"
    greater "$(colour_share "$XS_DIR/now.ppm" "$area")" 0.001 || return 1
    cp "$XS_DIR/now.ppm" "$XS_DIR/then.ppm"
    moved() { app_alive; mseat_shot "$XS_DIR/now.ppm"; [ "$(changed_pixels "$XS_DIR/then.ppm" "$XS_DIR/now.ppm" "$area")" -gt 0 ]; }
    wait_until 20 "the discs to move" moved
}

# ---------------------------------------------------------------------------
step "the main window comes up maximised; a click on the drawing area and Enter start the discs"
wait_until 60 "the main window" maximised || fail "no maximised main window (window: ${WL:-none} ${WT:-} ${WW:-} ${WH:-})"
wait_until 30 "the title bar's buttons" bar_buttons || fail "no buttons on the main window's title bar"
click_at $((W / 2)) $((H / 2))
xdotool key Return
wait_until 30 "the discs" moving || fail "no discs move in the drawing area after Enter"
echo "the discs move"

step "while they move: restored, maximised again, minimised and brought back"
press_button 1
wait_until 30 "the window to be restored" restored || fail "the maximise button did not restore the window"
wait_until 30 "the discs to move" moving || fail "restored while animating, the discs do not show or move"
echo "restored to ${WW}x$WH+$WL+$WT: the discs move"
wait_until 30 "the title bar's buttons" bar_buttons || fail "no buttons on the restored window's title bar"
press_button 1
wait_until 30 "the window to be maximised" maximised || fail "the maximise button did not maximise the window again"
wait_until 30 "the discs to move" moving || fail "maximised again while animating, the discs do not show or move"
echo "maximised again: the discs move"
wait_until 30 "the title bar's buttons" bar_buttons || fail "no buttons on the main window's title bar"
press_button 0
wait_until 30 "the window to be minimised" gone || fail "the minimise button left the window on the screen"
echo "minimised"
# Some moments minimised while the ticks go on.
for _ in 1 2 3 4 5 6 7 8 9 10; do
    app_alive
    sleep 0.2
done
xdotool key super+Tab
wait_until 30 "the window to come back" maximised || fail "Super+Tab did not bring the window back"
wait_until 30 "the discs to move" moving ||
    fail "minimised while animating and brought back, the drawing area shows no discs, or they do not move"
echo "brought back: the discs move"

step "the close box ends the program"
wait_until 30 "the title bar's buttons" bar_buttons || fail "no buttons on the main window's title bar"
press_button 2
ended() { process_ended "$app"; }
wait_until 60 "the program to end" ended || fail "the program did not end when its close box was clicked"
status=0
wait "$app" || status=$?
xsession_end "$app"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "wayland_mutter passed"
