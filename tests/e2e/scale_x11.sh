#!/usr/bin/env bash
# Tandril on X11 with Qt's own scale (QT_SCALE_FACTOR 2, and 1.5): the
# benchmark build, maximised under openbox, stops after its first tick and
# writes its picture. The picture, the scene's area, is exactly the drawing
# area that shows, in device pixels: it begins below the menu bar and ends at
# the window's right and bottom edges, whatever the window's size in device
# pixels, which the scale need not divide; and the screen shows it pixel for
# pixel.
#
# Usage: scale_x11.sh BENCH_PROGRAM
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/first_frame.sh"

program=$1
need_tools

scaled() (
    local factor=$1 app pw ph top shown
    xsession_start 1920x1080x24
    XS_FAILURE_SHOT=
    QT_SCALE_FACTOR=$factor "$program" --ticks 1 --picture "$XS_DIR/picture.png" \
        >"$XS_DIR/ticks.log" 2>"$XS_DIR/app.log" &
    app=$!
    xsession_track "$app"
    start_first_frame "$app" 30 "at scale $factor"
    written() { process_ended "$app" && fail "the program ended"; [ -s "$XS_DIR/picture.png" ]; }
    wait_until 20 "the picture" written || fail "no picture at scale $factor"
    read -r pw ph < <(identify -format '%w %h\n' "$XS_DIR/picture.png")
    # The picture on the screen: from the first row the Start changed down
    # to the window's bottom edge.
    same() {
        shot "$XS_DIR/screen.ppm"
        top=$(first_changed_row "$XS_DIR/idle.ppm" "$XS_DIR/screen.ppm" "${w}x$h+$x+$y")
        [ -n "$top" ] || return 1
        convert "$XS_DIR/screen.ppm[${pw}x$ph+$x+$top]" +repage "$XS_DIR/shown.png"
        [ "$(compare -metric AE "$XS_DIR/shown.png" "$XS_DIR/picture.png" null: 2>&1 | awk '{ printf "%d", $1 }')" -eq 0 ]
    }
    wait_until 20 "the screen to show the picture" same ||
        fail "at scale $factor the screen does not show the program's ${pw}x$ph picture below the menu bar"
    shown="${w}x$((y + h - top))"
    [ "${pw}x$ph" = "$shown" ] ||
        fail "at scale $factor the picture is ${pw}x$ph, the drawing area shows $shown device pixels"
    echo "scale $factor: window ${w}x$h, picture ${pw}x$ph, exactly the drawing area below the menu bar"
)

scaled 2
scaled 1.5
echo "scale_x11 passed"
