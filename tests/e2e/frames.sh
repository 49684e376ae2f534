#!/usr/bin/env bash
# Tandril's own window frame and its menu bar as a desktop user meets them,
# on a compositor with a seat (weston, or GNOME's mutter nested), one output
# of 960 x 600 scaled 2, and the menu bar on X11 (Xvfb and openbox):
#  - weston, mutter: the window maximised, active; a GTK 4 window takes the
#    focus away and is dragged aside: the title bar is then plainly
#    inactive (its bar lighter, title and glyphs dimmed), its title still
#    readable at 3:1. A right-click on the title bar asks the compositor for
#    its window menu (seen in the program's protocol log). A double-click on
#    the title bar restores the window: whole within the output, its lower
#    corners in reach.
#  - all three: Alt, and F10, draw the menu bar's first entry highlighted;
#    Esc leaves it plain again.
# Leaves OUT_DIR/frames-MODE-*.png (the active and inactive title bars,
# as measured) and, when a check fails, OUT_DIR/frames-MODE-failure.png.
#
# Usage: frames.sh weston|mutter|x11 PROGRAM OUT_DIR
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../harness/sessions/xsession.sh"
source "$here/../../harness/sessions/screen.sh"

mode=$1
program=$2
out=$3
mkdir -p "$out"
rm -f "$out/frames-$mode-"*.png
XS_FAILURE_SHOT=$out/frames-$mode-failure.png
step() { echo "-- $*"; }

# W, H: the output in the compositor's units; S its scale; TOP the first row
# that windows take (below weston's panel).
W=960 H=600 S=2 TOP=0
case $mode in
    weston)
        source "$here/wseat.sh"
        need_wseat
        command -v gtk4-print-editor >/dev/null || { echo "SKIPPED: gtk4-print-editor is not installed"; exit 77; }
        wseat_start --debug ${W}x$H $S || fail "weston did not start"
        TOP=32
        point() { wseat_point "$1" "$2"; }
        client_env() { wseat_env; }
        ;;
    mutter)
        source "$here/mseat.sh"
        need_mseat
        command -v gtk4-print-editor >/dev/null || { echo "SKIPPED: gtk4-print-editor is not installed"; exit 77; }
        mseat_start ${W}x$H $S || fail "mutter did not start"
        point() { mseat_point "$1" "$2"; }
        client_env() { mseat_env; }
        ;;
    x11)
        need_tools
        # A screen lower than the window as designed, with its frame.
        S=1 W=1024 H=640
        xsession_start ${W}x${H}x24 || fail "no X session"
        ;;
    *)
        echo "unknown mode $mode" >&2
        exit 2
        ;;
esac
SW=$((W * S)) SH=$((H * S))

# The pointer rests in the screen's bottom-right corner, where a cursor that
# the compositor draws itself (mutter) shows a few pixels at most; that
# corner is left out of every comparison.
rest() { xdotool mousemove $((SW - 1)) $((SH - 1)); }
corner=48

desktop=$XS_DIR/desktop.png
rest
settled() {
    shot "$XS_DIR/a.png"
    sleep 0.5
    shot "$desktop"
    [ "$(changed_pixels "$XS_DIR/a.png" "$desktop" "${SW}x$SH+0+0")" -eq 0 ]
}
wait_until 60 "the desktop to settle" settled || fail "the desktop does not settle"

# trimmed A B [DRAW...]: "WIDTHxHEIGHT+X+Y" on the X screen, the box of what
# differs between two shots, the pointer's corner (and what DRAW covers)
# left out. (Framed in black, so that the box is of what differs, whatever
# lies in the corners.)
trimmed() {
    local a=$1 b=$2
    shift 2
    convert "$a" "$b" -compose difference -composite -colorspace gray -threshold 2% -fill black \
        -draw "rectangle $((SW - corner)),$((SH - corner)) $SW,$SH" "$@" -bordercolor black -border 1 \
        -format '%@' info: 2>/dev/null | awk -F'[x+]' '{ printf "%dx%d+%d+%d\n", $1, $2, $3 - 1, $4 - 1 }'
}

# box SHOT: "LEFT TOP WIDTH HEIGHT" in the compositor's units, the box of all
# that differs from the desktop (the pointer's corner left out).
box() {
    local geometry
    geometry=$(trimmed "$desktop" "$1")
    echo "$geometry" | awk -F'[x+]' -v s="$S" -v sw="$SW" '
        $1 + 0 > 0 && $1 < sw + 1 { printf "%d %d %d %d\n", $3 / s, $4 / s, ($1 + s - 1) / s, ($2 + s - 1) / s; ok = 1 }
        END { exit !ok }'
}

launch() {
    local log=$1
    shift
    if [ "$mode" = x11 ]; then
        env QT_QPA_PLATFORM=xcb "$@" </dev/null >"$XS_DIR/out.log" 2>"$log" &
    else
        env -u DISPLAY $(client_env) "$@" </dev/null >"$XS_DIR/out.log" 2>"$log" &
    fi
    LAUNCHED=$!
    xsession_track "$LAUNCHED"
}
app_alive() { process_ended "$app" && fail "the program ended unexpectedly"; return 0; }

# The program, its main window maximised: WL WT WW WH its box.
now() { app_alive; shot "$XS_DIR/now.png"; read -r WL WT WW WH < <(box "$XS_DIR/now.png") || return 1; }
maximised() { now && [ "$WW" -ge $((W - 2)) ] && [ "$WT" -le $((TOP + 1)) ] && [ $((WT + WH)) -ge $((H - 2)) ]; }
if [ "$mode" = x11 ]; then
    launch "$XS_DIR/app.log" "$program"
else
    # The protocol log shows what the program asks of the compositor.
    launch "$XS_DIR/app.log" env QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$program"
fi
app=$LAUNCHED
wait_until 60 "the main window, maximised" maximised || fail "no maximised main window (box: ${WL:-none} ${WT:-} ${WW:-} ${WH:-})"
step "the main window is up, maximised: $WL $WT $WW $WH"

# geom LEFT TOP WIDTH HEIGHT (compositor's units) as the X screen's geometry.
geom() { echo "$(($3 * S))x$(($4 * S))+$(($1 * S))+$(($2 * S))"; }

# ---------------------------------------------------------------------------
# The menu bar: below the title bar of our own frame (30 rows), at the top of
# the window where the window system draws the frame (X11). Its entries lie
# at its left; the highlight is the only colour there.
bar_top=$((WT + 30))
if [ "$mode" = x11 ]; then
    # Below the window manager's frame: the window's own top.
    id=$(window_named Tandril "$app") || fail "no window titled Tandril"
    read -r WL bar_top _ _ < <(geometry "$id")
fi
menu=$(geom "$WL" "$bar_top" 160 24)
highlighted() { app_alive; shot "$XS_DIR/menu.png"; greater "$(colour_share "$XS_DIR/menu.png" "$menu")" 0.03; }
plain_menu() { app_alive; shot "$XS_DIR/menu.png"; ! greater "$(colour_share "$XS_DIR/menu.png" "$menu")" 0; }
if [ "$mode" != x11 ]; then
    # A click on the drawing area makes sure the window has the keyboard.
    xdotool mousemove $(point $((W / 2)) $((H / 2))) sleep 0.2 click 1
    rest
fi
wait_until 20 "a plain menu bar" plain_menu || fail "the menu bar ($menu) is not plain before any key"
for key in alt F10; do
    step "$key draws the menu bar's first entry highlighted"
    xdotool key "$key"
    wait_until 20 "the highlighted entry" highlighted || fail "after $key, no entry of the menu bar ($menu) is highlighted"
    xdotool key Escape
    wait_until 20 "a plain menu bar" plain_menu || fail "after $key and Esc, the menu bar ($menu) stays highlighted"
done
if [ "$mode" = x11 ]; then
    step "restored by a double-click on the window manager's title bar, the window fits the work area"
    xdotool mousemove $((WL + W / 2)) $((bar_top - 8)) sleep 0.3 click --repeat 2 --delay 120 1 sleep 0.3
    rest
    read -r ax ay aw ah < <(work_area)
    within_area() {
        app_alive
        xprop -id "$id" -notype _NET_WM_STATE | grep -q MAXIMIZED && return 1
        read -r fl fr ft fb < <(cardinals "$id" _NET_FRAME_EXTENTS)
        read -r x y w h < <(geometry "$id")
        # The frame no larger than the work area, and its bottom (openbox's
        # resize handle) within it. (openbox may put a frame's one-pixel
        # left and top edges a pixel past the screen's when it restores a
        # window that was first shown maximised.)
        [ $((w + fl + fr)) -le "$aw" ] && [ $((h + ft + fb)) -le "$ah" ] &&
            [ $((x + w + fr)) -le $((ax + aw)) ] && [ $((y + h + fb)) -le $((ay + ah)) ]
    }
    wait_until 30 "the restored window within the work area" within_area ||
        fail "restored, the window (${w:-?}x${h:-?} at ${x:-?},${y:-?}, frame ${fl:-?} ${fr:-?} ${ft:-?} ${fb:-?}) reaches past the work area ($ax $ay $aw $ah)"
    step "restored: ${w}x$h at $x,$y in the work area $ax $ay $aw $ah"
    echo "frames ($mode) passed"
    exit 0
fi

# ---------------------------------------------------------------------------
# The title bar, active and inactive: its bar's colour above the title, the
# darkest of the title (a strip across the bar's middle) and of the close
# button's glyph (the bar's right end).
title_strip=$(geom $((WL + WW / 2 - 40)) "$WT" 80 30)
close_glyph=$(geom $((WL + WW - 28)) $((WT + 4)) 22 22)
darkest() { convert "$1[$2]" -colorspace gray -format '%[fx:int(255 * minima.r + 0.5)]' info:; }
bar_grey() { convert "$1[1x1+$(((WL + WW / 2 + 60) * S))+$(((WT + 3) * S))]" -colorspace gray -format '%[fx:int(255 * r + 0.5)]' info:; }
# contrast A B: the contrast ratio of two greys (0 to 255).
contrast() {
    awk -v a="$1" -v b="$2" 'function l(v) { v /= 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
        BEGIN { x = l(a); y = l(b); if (x < y) { t = x; x = y; y = t }; printf "%.2f", (x + 0.05) / (y + 0.05) }'
}
measure() {
    TBAR=$(bar_grey "$1") TTITLE=$(darkest "$1" "$title_strip") TGLYPH=$(darkest "$1" "$close_glyph")
    TCONTRAST=$(contrast "$TTITLE" "$TBAR")
}

shot "$XS_DIR/active.png"
measure "$XS_DIR/active.png"
ABAR=$TBAR ATITLE=$TTITLE AGLYPH=$TGLYPH
active="bar $TBAR, title $TTITLE ($TCONTRAST:1), glyph $TGLYPH"
convert "$XS_DIR/active.png[$(geom "$WL" "$WT" "$WW" 30)]" +repage "$out/frames-$mode-active.png"
step "active: $active"
greater "$TCONTRAST" 6.99 || fail "the active title's contrast is $TCONTRAST:1"

step "a GTK 4 window takes the focus, and is dragged aside"
before=$XS_DIR/before-gtk.png
cp "$XS_DIR/now.png" "$before"
launch "$XS_DIR/gtk.log" env GDK_BACKEND=wayland GSK_RENDERER=cairo gtk4-print-editor
gtk=$LAUNCHED
# Its box, from what changed since it came, but for the title bar of ours
# (which changes with the focus).
gtk_up() {
    shot "$XS_DIR/gtk.png"
    read -r GL GT GW GH < <(trimmed "$before" "$XS_DIR/gtk.png" -draw "rectangle 0,$((WT * S)) $SW,$(((WT + 30) * S))" |
        awk -F'[x+]' -v s="$S" '$1 + 0 > 100 && $2 + 0 > 100 { printf "%d %d %d %d\n", $3 / s, $4 / s, $1 / s, $2 / s; ok = 1 }
            END { exit !ok }') || return 1
}
wait_until 60 "the GTK window" gtk_up || fail "the GTK window did not show"
sleep 1
gtk_up
# Dragged down by its middle, Super held: the compositor's own move, from
# anywhere in a window.
gx=$((GL + GW / 2)) gy=$((GT + GH / 2))
xdotool mousemove $(point "$gx" "$gy") sleep 0.3 keydown super sleep 0.2 mousedown 1 sleep 0.2 \
    mousemove $(point "$gx" $((gy + 8))) sleep 0.2 mousemove $(point "$gx" $((gy + 60))) sleep 0.2 \
    mousemove $(point "$gx" $((H - 20))) sleep 0.3 mouseup 1 sleep 0.2 keyup super sleep 0.3
rest
title_clear() { app_alive; gtk_up && [ "$GT" -gt $((WT + 60)) ]; }
wait_until 30 "the GTK window to leave the title bar" title_clear || fail "the GTK window ($GL $GT $GW $GH) still covers the title bar"
inactive_look() {
    shot "$XS_DIR/inactive.png"
    measure "$XS_DIR/inactive.png"
    [ "$TBAR" -gt "$ABAR" ]
}
wait_until 20 "the title bar to turn inactive" inactive_look || true
inactive="bar $TBAR, title $TTITLE ($TCONTRAST:1), glyph $TGLYPH"
convert "$XS_DIR/inactive.png[$(geom "$WL" "$WT" "$WW" 30)]" +repage "$out/frames-$mode-inactive.png"
step "inactive: $inactive"
[ "$TBAR" -gt "$ABAR" ] || fail "inactive, the bar ($TBAR) is no lighter than active ($ABAR)"
[ "$TTITLE" -ge $((ATITLE + 40)) ] || fail "inactive, the title ($TTITLE) is not dimmed (active $ATITLE)"
[ "$TGLYPH" -ge $((AGLYPH + 40)) ] || fail "inactive, the buttons' glyphs ($TGLYPH) are not dimmed (active $AGLYPH)"
greater "$TCONTRAST" 2.99 || fail "inactive, the title's contrast is $TCONTRAST:1, under 3:1"
xsession_end "$gtk"

# ---------------------------------------------------------------------------
step "a right-click on the title bar asks the compositor for its window menu"
menus() { grep -c 'xdg_toplevel@[0-9]*\.show_window_menu(' "$XS_DIR/app.log" || true; }
asked=$(menus)
xdotool mousemove $(point $((WL + WW / 2 + 80)) $((WT + 15))) sleep 0.3 click 3 sleep 0.3
rest
menu_asked() { app_alive; [ "$(menus)" -gt "$asked" ]; }
wait_until 20 "the request for the window menu" menu_asked ||
    fail "a right-click on the title bar asks the compositor for no window menu"
grep 'xdg_toplevel@[0-9]*\.show_window_menu(' "$XS_DIR/app.log" | tail -n 1 | sed 's/^/   /'
# No menu shows on these bare compositors; a press elsewhere would close one.
xdotool key Escape

# ---------------------------------------------------------------------------
step "restored, the window lies whole within the output"
xdotool mousemove $(point $((WL + WW / 2 + 80)) $((WT + 15))) sleep 0.3 click --repeat 2 --delay 120 1 sleep 0.3
rest
restored() { now && [ "$WW" -lt $((W - 20)) ]; }
wait_until 30 "the window to be restored" restored || fail "a double-click on the title bar did not restore the window"
# Its size settles once the compositor has answered the restore.
within() {
    restored && [ "$WL" -ge 0 ] && [ "$WT" -ge "$TOP" ] && [ $((WL + WW)) -le "$W" ] && [ $((WT + WH)) -lt "$H" ]
}
wait_until 30 "the restored window within the output" within ||
    fail "the restored window ($WL $WT $WW $WH) reaches past the ${W}x$H output"
step "restored: $WL $WT $WW $WH on a ${W}x$H output"

echo "frames ($mode) passed"
