#!/usr/bin/env bash
# Tandril on Wayland as a user drives it, on weston with a seat (its X11 back
# end in Xvfb) and two outputs side by side, the first scaled 1, the second
# 2. weston repaints only what clients commit, and its panel has no clock:
# what shows, shows because the program committed it.
#  - The program as shipped, started by a user: a click on the drawing area
#    and Enter start the scene, and the discs show while the pointer rests
#    off the window; in a second run, so does a click on "Start".
#  - The benchmark build through a window's life while its discs move: its
#    title bar's restore and maximise buttons, its minimise button and
#    weston's window switcher (Super+Tab) to bring it back, a drag onto the
#    output scaled 2 and a Start there (its area in device pixels is larger
#    than the picture, which grows: a new presenter on the window's surface
#    at the new scale). After each the discs show and move, and once its
#    ticks stop the screen shows its picture pixel for pixel, the discs
#    reaching all of the grown part (Qt destroys the picture window's
#    surface on a minimise and makes another on the way back: the picture
#    must follow).
#  - The benchmark build, stopped after some ticks with its picture written
#    and its window restored: the screen shows that picture one picture pixel
#    to one device pixel, and so it does after the window is dragged by its
#    title bar onto the output scaled 2, and back.
#
# Usage: wayland_seat.sh PROGRAM BENCH_PROGRAM OUT_DIR
# Leaves OUT_DIR/wayland-seat-failure.png when a check fails.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../harness/sessions/xsession.sh"
source "$here/../../harness/sessions/screen.sh"
source "$here/wseat.sh"

program=$1
bench=$2
out=$3
need_wseat
mkdir -p "$out"
rm -f "$out/wayland-seat-failure.png"
XS_FAILURE_SHOT=$out/wayland-seat-failure.png
step() { echo "-- $*"; }

# Each output is large enough to hold the restored window whole.
wseat_start --debug 920x840 1 2 || fail "weston did not start"
W=$WSEAT_W
H=$WSEAT_H
# Below this many rows of weston's units lie the windows (the panel above).
panel=40

# rest: the pointer goes to a place of its own, on the first output's panel,
# clear of the windows. Right after a button is let go, it goes there within
# the same xdotool command: one connection to the X server, whose requests
# keep their order (another's might overtake the release).
resting="mousemove $((W / 2)) 12"
rest() { xdotool $resting; }
# click_at X Y [rest] (weston's units): a click there, and the pointer then
# rests, if asked, or stays.
click_at() {
    xdotool mousemove $(wseat_point "$1" "$2") sleep 0.2 click 1 ${3:+sleep 0.2 $resting}
}

# The desktop alone, once weston has drawn all of it.
rest
desktop=$XS_DIR/desktop.ppm
drawn() {
    shot "$XS_DIR/before.ppm"
    sleep 0.5
    shot "$desktop"
    [ "$(compare -metric AE "$XS_DIR/before.ppm" "$desktop" null: 2>&1 | awk '{ printf "%d", $1 }')" -eq 0 ] &&
        ! single_colour "$desktop" "$((W * WSEAT_SCALES[1]))x$((H * WSEAT_SCALES[1]))+${WSEAT_LEFT[1]}+0"
}
wait_until 60 "weston to draw its outputs" drawn || fail "weston did not draw both outputs"

# window_box SHOT: "LEFT TOP WIDTH HEIGHT" in weston's units, the box of all
# that differs from the desktop below the panels, found on a grid of 4 x 4
# pixel cells of the X screen (so it may reach 3 pixels further each way).
window_box() {
    convert "$desktop" "$1" -compose difference -composite -colorspace gray -threshold 0 -scale 25% -threshold 0 \
        -depth 8 -compress none pgm:- | awk -v w="$W" -v panel="$panel" -v lefts="${WSEAT_LEFT[*]}" \
        -v scales="${WSEAT_SCALES[*]}" '
        { for (i = 1; i <= NF; i++) tok[n++] = $i }
        END {
            outputs = split(lefts, left, " "); split(scales, scale, " ")
            cw = tok[1]; ch = tok[2]
            for (cy = 0; cy < ch; cy++)
                for (cx = 0; cx < cw; cx++) {
                    if (tok[4 + cy * cw + cx] == 0) continue
                    for (o = outputs; o > 1 && 4 * cx < left[o]; o--) ;
                    s = scale[o]
                    if (4 * cy < panel * s) continue
                    x0 = (o - 1) * w + (4 * cx - left[o]) / s; x1 = x0 + 4 / s
                    y0 = 4 * cy / s; y1 = y0 + 4 / s
                    if (!found || x0 < l) l = x0
                    if (!found || y0 < t) t = y0
                    if (!found || x1 > r) r = x1
                    if (!found || y1 > b) b = y1
                    found = 1
                }
            if (found) printf "%d %d %d %d\n", l, t, r - l, b - t
            else exit 1
        }'
}

# menu_entries SHOT LEFT TOP WIDTH: the menu bar's entries, "X0 X1 Y0 Y1"
# each in the X screen's pixels, of the window whose frame begins at weston's
# LEFT,TOP: the first line of text below its top that holds two blocks, both
# near its left edge (the title bar's line holds more: icon, title, buttons).
menu_entries() {
    local x y s lines line y0 y1 blocks
    read -r x y < <(wseat_point "$2" "$3")
    s=${WSEAT_SCALES[$(wseat_output "$2")]}
    mapfile -t lines < <(text_lines "$1" "$(($4 * s))x$((90 * s))+$x+$y")
    for line in "${lines[@]}"; do
        read -r y0 y1 <<<"$line"
        mapfile -t blocks < <(text_blocks "$1" "$(($4 * s))x$((y1 - y0 + 1))+$x+$y0")
        if [ ${#blocks[@]} -eq 2 ] && [ "$(echo "${blocks[1]}" | cut -d' ' -f2)" -lt $((x + 200 * s)) ]; then
            printf '%s\n' "${blocks[@]}"
            return 0
        fi
    done
    return 1
}

# The main window, maximised on the first output with its menu bar (WL, WT,
# WW, WH: the window's box; ENTRIES: its menu's entries).
main_up() {
    app_alive
    shot "$XS_DIR/main.ppm"
    read -r WL WT WW WH < <(window_box "$XS_DIR/main.ppm") || return 1
    [ "$WW" -ge $((W - 20)) ] && [ "$WL" -lt 20 ] || return 1
    mapfile -t ENTRIES < <(menu_entries "$XS_DIR/main.ppm" "$WL" "$WT" "$WW")
    [ ${#ENTRIES[@]} -eq 2 ]
}

# run PROGRAM ARGS...: natively on Wayland; up once its main window is (AREA:
# its drawing area, inset a little, as geometry on the X screen).
run() {
    rest
    env -u DISPLAY $(wseat_env) QT_QPA_PLATFORM=wayland QT_LOGGING_RULES="tandril.present.debug=true" \
        "$@" </dev/null >"$XS_DIR/out.log" 2>"$XS_DIR/app.log" &
    app=$!
    xsession_track "$app"
    WL= ENTRIES=()
    wait_until 60 "the main window" main_up ||
        fail "no maximised main window with its menu bar on the first output (window: ${WL:-none} ${WT:-} ${WW:-} ${WH:-})"
    local y1
    y1=$(echo "${ENTRIES[0]}" | cut -d' ' -f4)
    AREA="$((WW - 16))x$((WT + WH - y1 - 24))+$((WL + 8))+$((y1 + 16))"
}
app_alive() { process_ended "$app" && fail "the program ended unexpectedly"; return 0; }

# The drawing area before Start: nothing coloured (the splash is gone).
plain() { app_alive; shot "$XS_DIR/area.ppm"; ! greater "$(colour_share "$XS_DIR/area.ppm" "$AREA")" 0; }
# After Start: the discs, coloured.
discs() { app_alive; shot "$XS_DIR/area.ppm"; greater "$(colour_share "$XS_DIR/area.ppm" "$AREA")" 0.001; }

# ---------------------------------------------------------------------------
step "a click on the drawing area and Enter start the scene: the discs show, the pointer resting"
run "$program"
wait_until 30 "the drawing area to be plain" plain || fail "the drawing area ($AREA) is not plain before Start"
read -r ax ay < <(echo "$AREA" | awk -F'[x+]' '{ print int($3 + $1 / 2), int($4 + $2 / 2) }')
click_at "$ax" "$ay" rest
xdotool key Return
pressed=$(date +%s.%N)
wait_until 30 "the discs" discs || fail "the drawing area ($AREA) stays plain after Enter, the pointer resting on the panel"
# A figure, not a check: the screenshots set its grain.
echo "the discs show after Enter, seen $(awk -v a="$pressed" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s after the key"
xsession_end "$app"

step "a click on \"Start\" starts the scene: the discs show, the pointer resting on it"
run "$program"
wait_until 30 "the drawing area to be plain" plain || fail "the drawing area ($AREA) is not plain before Start"
read -r sx0 sx1 sy0 sy1 <<<"${ENTRIES[0]}"
click_at $(((sx0 + sx1) / 2)) $(((sy0 + sy1) / 2))
wait_until 30 "the discs" discs || fail "the drawing area ($AREA) stays plain after a click on \"Start\""
echo "the discs show after a click on \"Start\""
xsession_end "$app"

# ---------------------------------------------------------------------------
# Dragging by the title bar. weston's X11 back end keeps the pointer on the
# output (X window) where a button went down, so a window goes from one
# output to the other in two drags: within the first output until it lies
# across both, then within the other.

# The requests the program makes of weston, logged from here on (the
# benchmark build has stopped its ticks: the log stays short).
proto_log() {
    env $(wseat_env) stdbuf -oL weston-debug proto >"$XS_DIR/proto.log" 2>&1 &
    PROTO_PID=$!
    xsession_track $PROTO_PID
}
moves_asked() { grep -c '\.move(' "$XS_DIR/proto.log" || true; }
move_asked() { app_alive; [ "$(moves_asked)" -gt "$1" ]; }

# title_drag FROM_X TO_X Y (weston's units, on one output): the title bar
# pressed at FROM_X,Y and the pointer moved on by more than a drag's start
# (where the window asks weston to move it), then to TO_X once it has asked
# (until then weston moves the pointer alone), and released there; then the
# pointer rests.
title_drag() {
    local asked step
    asked=$(moves_asked)
    step=$(($2 > $1 ? 6 : -6))
    xdotool mousemove $(wseat_point "$1" "$3") sleep 0.2 mousedown 1 sleep 0.2 \
        mousemove $(wseat_point $(($1 + step)) "$3") mousemove $(wseat_point $(($1 + 2 * step)) "$3")
    wait_until 30 "the program to ask for a move" move_asked "$asked" ||
        { xdotool mouseup 1; fail "a drag of the title bar from $1,$3 does not move the window"; }
    xdotool mousemove $(wseat_point "$2" "$3") mouseup 1 sleep 0.2 $resting
}

# window_at: the window's box now (WL, WT, WW, WH, weston's units).
window_at() { app_alive; shot "$XS_DIR/now.ppm"; read -r WL WT WW WH < <(window_box "$XS_DIR/now.ppm"); }
across() { window_at && [ "$WL" -lt "$W" ] && [ $((WL + WW)) -gt "$W" ]; }
on_output() { window_at && [ "$WL" -ge $(($1 * W)) ] && [ $((WL + WW)) -le $(($1 * W + W)) ]; }

# drag_to OUTPUT: the window, lying on the other output, dragged by its
# title bar onto this one, and left in its middle. The title bar is held
# away from its middle (the title) and its right end (the buttons).
drag_to() {
    local to=$1 y before
    window_at
    before="$WL $WT $WW $WH"
    y=$((WT + 8))
    if [ "$to" -eq 1 ]; then
        title_drag $((WL + WW / 4)) $((W - 1)) "$y"
        wait_until 30 "the window to lie across both outputs" across ||
            fail "dragged to the first output's right edge, the window ($before) lies at $WL $WT $WW $WH"
        title_drag $((W + WW / 8)) $((W + (W - WW) / 2 + W + WW / 8 - WL)) "$y"
    else
        title_drag $((WL + WW * 3 / 4)) "$W" "$y"
        wait_until 30 "the window to lie across both outputs" across ||
            fail "dragged to the second output's left edge, the window ($before) lies at $WL $WT $WW $WH"
        title_drag $((W - WW / 8)) $(((W - WW) / 2 + W - WW / 8 - WL)) "$y"
    fi
    wait_until 30 "the window on output $to" on_output "$to" ||
        fail "dragged by its title bar, the window ($before) lies at $WL $WT $WW $WH, not on output $to"
}

# ---------------------------------------------------------------------------
# same_as_picture: the screen shows the program's picture one picture pixel
# to one device pixel at the drawing area's corner, as much of it as the
# restored window's drawing area holds (819 x 702 of weston's units below
# the menu bar: device pixels at the output's scale), and beside it, where
# the drawing area is wider, the window's background. The picture is found
# by a band of its rows near the window's top-left corner.
mismatch=
same_as_picture() {
    local i s x y vw vh band_y at fx fy
    window_at
    i=$(wseat_output "$WL")
    s=${WSEAT_SCALES[i]}
    read -r x y < <(wseat_point "$WL" "$WT")
    vw=$((pw < 819 * s ? pw : 819 * s))
    vh=$((ph < 702 * s ? ph : 702 * s))
    band_y=$((vh / 2))
    convert "$picture[${vw}x4+0+$band_y]" +repage "$XS_DIR/rows.png"
    convert "$XS_DIR/now.ppm[$((vw + 24 * s))x$((4 + 100 * s))+$x+$((y + band_y))]" +repage "$XS_DIR/band.png"
    at=$(compare -metric AE -subimage-search "$XS_DIR/band.png" "$XS_DIR/rows.png" null: 2>&1 |
        sed -n 's/^0 .*@ *\([0-9]*\),\([0-9]*\).*/\1 \2/p' | head -n 1)
    if [ -z "$at" ]; then
        mismatch="all (no row of the picture found near the window's corner)"
        return 1
    fi
    read -r fx fy <<<"$at"
    left=$((x + fx)) top=$((y + fy))
    mismatch=$(compare -metric AE "$XS_DIR/now.ppm[${vw}x$vh+$left+$top]" "$picture[${vw}x$vh+0+0]" null: 2>&1 |
        awk '{ printf "%d", $1 }')
    [ "$mismatch" -eq 0 ] || return 1
    # (The menu bar's lower edge may reach the picture's first rows.)
    if [ "$vw" -lt $((819 * s)) ]; then
        single_colour "$XS_DIR/now.ppm" "$((8 * s))x$((vh - 4 * s))+$((left + vw))+$((top + 4 * s))" ||
            { mismatch="none, but the picture goes on beside itself"; return 1; }
    fi
    shown="${vw}x$vh of the ${pw}x$ph picture at $left,$top on output $i, scaled $s"
}
shows_picture() {
    wait_until 30 "the screen to show the picture" same_as_picture ||
        fail "$1: $mismatch pixels of the screen differ from the program's picture"
    echo "$1: the screen shows $shown, pixel for pixel"
}

# ---------------------------------------------------------------------------
# A window's life while the discs move: the title bar's buttons (the last
# three marks on its light grey: minimise, maximise or restore, close), of
# the window on the first output whose box window_at found (WL, WT, WW).
bar_buttons() {
    local marks
    mapfile -t marks < <(text_blocks "$1" "$((WW - 8))x22+$((WL + 4))+$((WT + 4))" 0.85)
    [ ${#marks[@]} -ge 5 ] || return 1
    BUTTONS=("${marks[@]: -3}")
}
press_button() {
    local x0 x1 y0 y1
    read -r x0 x1 y0 y1 <<<"${BUTTONS[$1]}"
    click_at $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) rest
}
# Still drawing while the ticks go on: the drawing area shows discs, and
# changes within a few seconds (once the ticks have stopped, discs only).
# The drawing area is the window's box less its frame and menu bar, inset.
animating() {
    local area
    window_at || return 1
    local x y sc
    read -r x y < <(wseat_point "$WL" "$WT")
    sc=${WSEAT_SCALES[$(wseat_output "$WL")]}
    area="$(((WW - 16) * sc))x$(((WH - 90) * sc))+$((x + 8 * sc))+$((y + 80 * sc))"
    greater "$(colour_share "$XS_DIR/now.ppm" "$area")" 0.001 || return 1
    [ -s "$picture" ] && return 0
    cp "$XS_DIR/now.ppm" "$XS_DIR/before.ppm"
    moved() { app_alive; shot "$XS_DIR/now.ppm"; [ "$(changed_pixels "$XS_DIR/before.ppm" "$XS_DIR/now.ppm" "$area")" -gt 0 ]; }
    wait_until 20 "the discs to move" moved
}
picture_written() { app_alive; [ -s "$picture" ]; }
restored() { window_at && [ "$WW" -lt $((W - 40)) ]; }
gone() { app_alive; shot "$XS_DIR/now.ppm"; ! window_box "$XS_DIR/now.ppm" >/dev/null; }
maximised_again() { window_at && [ "$WW" -ge $((W - 20)) ]; }

step "while the discs move: restored and maximised again, minimised and brought back, dragged onto the output scaled 2 and started there; the picture is whole, grown, and moves on"
picture=$XS_DIR/life.png
run "$bench" --ticks 7000 --picture "$picture"
read -r ax ay < <(echo "$AREA" | awk -F'[x+]' '{ print int($3 + $1 / 2), int($4 + $2 / 2) }')
click_at "$ax" "$ay" rest
xdotool key Return
wait_until 30 "the discs" discs || fail "the drawing area ($AREA) stays plain after Enter"
window_at
wait_until 30 "the title bar's buttons" bar_buttons "$XS_DIR/now.ppm" || fail "no buttons on the title bar"
press_button 1
wait_until 30 "the window to be restored" restored || fail "the maximise button did not restore the window"
wait_until 30 "the discs to move" animating || fail "restored while animating, the discs do not show or move"
echo "restored while animating: the discs show and move"
window_at
wait_until 30 "the title bar's buttons" bar_buttons "$XS_DIR/now.ppm" || fail "no buttons on the restored window's title bar"
press_button 1
wait_until 30 "the window to be maximised" maximised_again || fail "the maximise button did not maximise the window again"
wait_until 30 "the discs to move" animating || fail "maximised again while animating, the discs do not show or move"
echo "maximised again while animating: the discs show and move"
window_at
wait_until 30 "the title bar's buttons" bar_buttons "$XS_DIR/now.ppm" || fail "no buttons on the title bar"
press_button 0
wait_until 30 "the window to be minimised" gone || fail "the minimise button left the window on the screen"
xdotool mousemove $((W / 2)) $((H / 2)) key super+Tab sleep 0.2 $resting
back() { window_at; }
wait_until 30 "the window to come back" back || fail "Super+Tab did not bring the window back"
wait_until 30 "the discs to move" animating ||
    fail "minimised while animating and brought back, the drawing area ($AREA) shows no discs, or they do not move"
echo "minimised while animating and brought back: the discs show and move"
window_at
wait_until 30 "the title bar's buttons" bar_buttons "$XS_DIR/now.ppm" || fail "no buttons on the title bar"
press_button 1
wait_until 30 "the window to be restored" restored || fail "the maximise button did not restore the window"
# (The log only while the window is dragged: the ticks make it long.)
proto_log
drag_to 1
xsession_end "$PROTO_PID"
# (The ticks it asked for are enough for the walk so far on a loaded
# machine, with thousands to spare.)
[ -s "$picture" ] && fail "the ticks ran out before the Start on the output scaled 2"
echo "started on the output scaled 2 after $(awk '$1 == "ticks" { n = $2 } END { print n + 0 }' "$XS_DIR/out.log") ticks"
read -r cx cy < <(wseat_point $((WL + WW / 2)) $((WT + WH / 2)))
xdotool mousemove "$cx" "$cy" sleep 0.2 click 1 sleep 0.2 $resting key Return
wait_until 30 "the discs to move" animating ||
    fail "dragged onto the output scaled 2 and started there, the drawing area shows no discs, or they do not move"
echo "dragged onto the output scaled 2 while animating and started there: the discs show and move"
wait_until 120 "the ticks" picture_written || fail "the program did not write its picture after its ticks"
read -r pw ph < <(identify -format '%w %h\n' "$picture")
shows_picture "started on the output scaled 2, once the ticks stopped"
# The first Start's area lay within the first output (W x H device
# pixels); the restored window's at scale 2 is wider and taller in device
# pixels: the picture grew to it.
[ "$pw" -gt "$W" ] && [ "$ph" -gt "$H" ] ||
    fail "started on the output scaled 2, the picture is ${pw}x$ph: it did not grow beyond ${W}x$H"
# The discs reach all of the picture: each quarter of it, and the grown
# part beyond the first picture's right and lower edges.
for part in "$((pw / 2))x$((ph / 2))+0+0" "$((pw / 2))x$((ph / 2))+$((pw / 2))+0" \
    "$((pw / 2))x$((ph / 2))+0+$((ph / 2))" "$((pw / 2))x$((ph / 2))+$((pw / 2))+$((ph / 2))" \
    "$((pw - W))x$ph+$W+0" "${pw}x$((ph - H))+0+$H"; do
    greater "$(colour_share "$picture" "$part")" 0.01 ||
        fail "started on the output scaled 2, the ${pw}x$ph picture holds no discs in $part"
done
echo "the grown ${pw}x$ph picture holds discs all over"
xsession_end "$app"

step "the picture shows one picture pixel to one device pixel, on either output, after a drag between them"
picture=$XS_DIR/picture.png
run "$bench" --ticks 100 --picture "$picture" --restore
read -r ax ay < <(echo "$AREA" | awk -F'[x+]' '{ print int($3 + $1 / 2), int($4 + $2 / 2) }')
click_at "$ax" "$ay" rest
xdotool key Return
wait_until 60 "the ticks" picture_written || fail "the program did not write its picture after its ticks"
read -r pw ph < <(identify -format '%w %h\n' "$picture")
wait_until 30 "the window to be restored" restored || fail "the window was not restored after the ticks"
rm -f "$XS_DIR/proto.log"
proto_log
shows_picture "restored on the output scaled 1"
drag_to 1
shows_picture "dragged onto the output scaled 2"
drag_to 0
shows_picture "dragged back onto the output scaled 1"
xsession_end "$app"

echo "wayland_seat passed"
