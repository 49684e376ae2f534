#!/usr/bin/env bash
# Tandril on GNOME's compositor as a user drives it: mutter nested (its window
# in an Xvfb of its own, whose pointer and keyboard are mutter's seat),
# Wayland only. The program as shipped: a click on the drawing area and
# Enter start the discs; then, while they move, the title bar's restore and
# maximise buttons, and its minimise button (Qt destroys the picture
# window's surface) with mutter's window switching (Super+Tab) to bring the
# window back; then About (F10, Right, Enter) minimised by GNOME's Super+H,
# which takes the box alone: the box must come back, over a main window
# whose discs move, and Enter closes it. After each the program is alive and
# its discs show and move; at the end its close box ends it with status 0.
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

step "About open across a minimise: Super+H while the box has the focus"
# about_box: the About box's body in the latest shot (BL BT BW BH): the
# largest area of the plain dialog colour (the menu bar's, sampled right of
# its entries) that is not the main window's bars, holding the box's lines
# of text. Fails where there is none.
about_box() {
    local face box lines
    window_at || return 1
    face=$(pixel "$XS_DIR/now.ppm" $((WL + WW - 20)) $((WT + 38)))
    box=$(convert "$XS_DIR/now.ppm" -fill white -opaque "#$face" -fill black +opaque white \
        -define connected-components:verbose=true -define connected-components:area-threshold=5000 \
        -connected-components 8 null: 2>/dev/null |
        awk -v wide=$((W - 100)) '$NF == "srgb(255,255,255)" {
            if (split($2, g, /[x+]/) == 4 && g[1] >= 200 && g[1] < wide && g[2] >= 80 && g[1] * g[2] > best) {
                best = g[1] * g[2]; found = g[3] " " g[4] " " g[1] " " g[2]
            }
        } END { if (found == "") exit 1; print found }') || return 1
    read -r BL BT BW BH <<<"$box"
    lines=$(text_lines "$XS_DIR/now.ppm" "${BW}x$BH+$BL+$BT" | wc -l)
    [ "$lines" -ge 4 ]
}
box_gone() { app_alive; window_at && ! about_box; }
# F10 gives the menu bar the keyboard; "About" is its second entry.
xdotool key F10 sleep 0.3 key Right sleep 0.3 key Return
wait_until 30 "the About box" about_box || fail "F10, Right and Enter opened no About box"
echo "the About box: ${BW}x$BH+$BL+$BT"
# mutter minimises the box alone (Wayland has no modal hint of Qt's), and
# the main window, blocked by it, comes to the front.
xdotool key super+h
for _ in 1 2 3 4 5; do
    app_alive
    sleep 0.2
done
# What the user sees is the main window: a click on it.
click_at $((W / 2)) $((H - 60))
wait_until 20 "the About box to come back" about_box ||
    fail "after Super+H on the About box a click on the main window brought the box back no more: the window is blocked with no box to answer"
echo "Super+H, then a click on the main window: the About box is back"
xdotool key super+h
sleep 1
xdotool key super+Tab
wait_until 20 "the About box to come back" about_box || fail "Super+H, then Super+Tab: the About box is gone"
wait_until 30 "the discs to move" moving || fail "behind the About box the discs do not move"
echo "Super+Tab: the About box is back, the discs move behind it"
box="${BW}x$BH+$BL+$BT"
xdotool key Return
wait_until 20 "the About box to close" box_gone || fail "Enter did not close the About box"
# Where the box was, the picture again.
under_box() { app_alive; mseat_shot "$XS_DIR/now.ppm"; greater "$(colour_share "$XS_DIR/now.ppm" "$box")" 0.05; }
wait_until 20 "the picture where the box was" under_box || fail "where the About box was, the picture does not come back"
wait_until 30 "the discs to move" moving || fail "after the About box closed, the discs do not show or move"
echo "Enter closed the About box: the picture is whole and the discs move"

step "the close box ends the program"
wait_until 30 "the title bar's buttons" bar_buttons || fail "no buttons on the main window's title bar"
press_button 2
closed_cleanly "$app"
echo "wayland_mutter passed"
