#!/usr/bin/env bash
# Tandril as a user meets it, in a real X server under a window manager: the
# splash, the maximised main window with its menu bar, Enter, the Start and
# About entries, the picture shown again where a box was, and closing the
# window. Everything is judged from what the
# screen shows and from what the window manager knows of the windows.
#
# Usage: session.sh PROGRAM OUT_DIR
# Leaves OUT_DIR/tandril.png, the screen after some seconds of animation, and
# OUT_DIR/failure.png when a check fails.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/session_steps.sh"

program=$1
out=$2
need_tools
mkdir -p "$out"
rm -f "$out/failure.png" "$out/tandril.png"

# own_segments PID: the System V shared-memory segments that PID created.
own_segments() { awk -v pid="$1" 'NR > 1 && $5 == pid { print $2 }' /proc/sysvipc/shm; }
click_at() { xdotool mousemove --sync "$1" "$2" click 1; }

session_begin

launched=$(now_ms)
# The debug rule makes the program name the way its picture reaches the screen.
QT_LOGGING_RULES="tandril.present.debug=true" "$program" >"$XS_DIR/app.log" 2>&1 &
app=$!
xsession_track "$app"

# ---------------------------------------------------------------------------
step "the splash comes up first, centred, with the logo"
splash_first 30
xprop -id "$splash" -notype _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_SPLASH \
    || fail "the splash is not a splash window: $(xprop -id "$splash" _NET_WM_WINDOW_TYPE)"
splash_frameless
splash_shows_logo

# ---------------------------------------------------------------------------
step "then the splash goes and the main window comes up maximised, with its menu bar"
main_maximised
# The menu bar's text lies within the top 40 rows of the window.
menu_bar 40

# ---------------------------------------------------------------------------
step "Enter starts the animation, and its trails accumulate"
enter_starts_picture
[ "$picture_top" -gt "$start_y1" ] || fail "the picture (from row $picture_top) covers the menu bar"
echo "the picture starts at row $picture_top, below the menu bar"
path=$(sed -n 's/^tandril.present: presenting through //p' "$XS_DIR/app.log")
[ "$path" = MIT-SHM ] || fail "the picture reaches the screen through ${path:-an unnamed path}, not MIT-SHM"
memory=$(sed -n 's/^tandril.present: MIT-SHM memory: //p' "$XS_DIR/app.log")
[ "$memory" = "a memfd" ] || fail "the shared memory is ${memory:-unnamed}, not a memfd"
# A memfd goes with the last process that maps it; a System V segment could
# outlive a crash.
segments=$(own_segments "$app")
[ -z "$segments" ] || fail "the program holds System V shared memory: $segments"
echo "the picture reaches the screen through $path, from $memory; no System V segment"

changes_since() { shot "$2"; [ "$(changed_pixels "$1" "$2" "$pic")" -gt 0 ]; }
wait_until 10 "the picture to change" changes_since "$XS_DIR/p1.ppm" "$XS_DIR/p2.ppm" \
    || fail "the picture stands still after Enter"
trails_accumulate

# ---------------------------------------------------------------------------
step "the Start entry restarts the scene"
# Between two shots, every moving disc changes the pixels along its way, and
# what it paints next joins those changes. A new scene puts its discs down
# anywhere, so its first paint forms regions of its own. Regions are counted
# on a grid of 4 x 4 pixel cells; 150 cells is a disc of radius 28 or more,
# larger than any old disc can leave apart from its trail.
#
# That holds only while the shots come a few ticks apart, however slowly this
# machine takes and reads them: so the program is held stopped and let run
# for a few ticks at a time.
min_cells=150
kill -STOP "$app"
# advance SHOT: lets the program run for a few ticks, until the picture has
# changed since SHOT, and takes the next shot into next.ppm.
advance() {
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        kill -CONT "$app"
        sleep 0.03
        kill -STOP "$app"
        # Lets the server draw what the program sent before it stopped.
        sleep 0.05
        shot "$XS_DIR/next.ppm"
        [ "$(changed_pixels "$1" "$XS_DIR/next.ppm" "$pic")" -gt 0 ] && return 0
        app_alive
    done
    fail "the picture stands still"
}
# regions_after: advances once more and counts the regions of the changes
# that do not join the changes before; the shots move along.
regions_after() {
    advance "$XS_DIR/s1.ppm"
    change_mask "$XS_DIR/s0.ppm" "$XS_DIR/s1.ppm" "$pic" >"$XS_DIR/before.pgm"
    change_mask "$XS_DIR/s1.ppm" "$XS_DIR/next.ppm" "$pic" >"$XS_DIR/after.pgm"
    mv "$XS_DIR/s1.ppm" "$XS_DIR/s0.ppm"
    mv "$XS_DIR/next.ppm" "$XS_DIR/s1.ppm"
    fresh_blobs "$XS_DIR/before.pgm" "$XS_DIR/after.pgm" "$min_cells"
}
shot "$XS_DIR/s0.ppm"
advance "$XS_DIR/s0.ppm"
mv "$XS_DIR/next.ppm" "$XS_DIR/s1.ppm"
# Without a Start no such region turns up: the measure itself is sound.
unprompted=()
for i in 1 2 3; do
    unprompted+=("$(regions_after)")
    [ "${unprompted[-1]}" -lt 2 ] || fail "${unprompted[-1]} new disc regions appeared without a Start"
done
click_at $(((start_x0 + start_x1) / 2)) $(((start_y0 + start_y1) / 2))
fresh=()
for ((i = 0; ; i++)); do
    fresh+=("$(regions_after)")
    [ "${fresh[-1]}" -lt 3 ] || break
    [ "$i" -lt 30 ] || fail "no new discs appeared after a click on \"Start\" (regions: ${fresh[*]})"
done
kill -CONT "$app"
echo "separate regions of new paint without a Start: ${unprompted[*]}; after the click: ${fresh[*]}"
shot "$XS_DIR/b1.ppm"
wait_until 10 "the picture to change" changes_since "$XS_DIR/b1.ppm" "$XS_DIR/b2.ppm" \
    || fail "the animation stopped after the restart"

# ---------------------------------------------------------------------------
step "About opens a modal box over the running animation; Enter and Esc close it, and the picture shows where it was"
box=
box_up() { app_alive; box=$(window_named tandril "$app"); }
# Where a closed box was, the picture shows again: the X server keeps
# nothing of a window's covered part, so the program must send all of it
# again, not only what the ticks have changed since. Held stopped and let
# run a few ticks at a time, it has no time to paint the box's place over
# with discs: what is left of the box's own background colour there is
# what it did not send.
picture_where_box_was() {
    local place="${bw}x$bh+$bx+$by" colour
    colour=$(convert "$XS_DIR/c0.ppm[$place]" -depth 8 -format %c histogram:info:- | sort -rn |
             awk 'NR == 1 { sub("#", "", $3); print $3 }')
    kill -STOP "$app"
    box_left=
    box_repainted() {
        kill -CONT "$app"
        sleep 0.03
        kill -STOP "$app"
        sleep 0.05
        shot "$XS_DIR/c1.ppm"
        box_left=$(share_of "$XS_DIR/c1.ppm" "$place" "$colour")
        ! greater "$box_left" 0.01
    }
    wait_until 20 "the picture where the box was" box_repainted \
        || fail "where the About box was, $box_left of the place still shows its colour #$colour"
    kill -CONT "$app"
    echo "where the About box was the picture shows again (#$colour: $box_left)"
}
for closer in Return Escape; do
    click_at $(((about_x0 + about_x1) / 2)) $(((about_y0 + about_y1) / 2))
    wait_until 20 "the About box" box_up || fail "\"About\" mapped no window titled \"tandril\""
    box_of_main "$box" "the About box"
    xprop -id "$box" -notype _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the About box is not modal"
    if [ "$closer" = Return ]; then
        shot "$XS_DIR/c0.ppm"
        animation_behind_box "$XS_DIR/c0.ppm" "the About box"
        echo "About box ${bw}x$bh at $bx,$by; the animation goes on behind it"
    fi
    close_box "$box" "$closer" "the About box"
    if [ "$closer" = Return ]; then
        picture_where_box_was
    fi
done
is_viewable "$main" || fail "the main window went away with the About box"

# ---------------------------------------------------------------------------
step "a window made small and maximised again shows the whole picture"
activate "$main"
toggle_maximised
wait_until 10 "the window to be restored" restored || fail "a double click on the title bar does not restore the window"
# Too small a window: Start is refused with a message, and nothing changes.
resize_client 300 200
activate "$main"
xdotool key Return
refusal=
refusal_up() { app_alive; refusal=$(window_named tandril "$app"); }
wait_until 20 "the refusal" refusal_up || fail "a Start in a 300x200 window is not refused with a message"
close_box "$refusal" Escape "the refusal"
# Large enough: a new scene at that size.
resize_client 800 600
activate "$main"
xdotool key Return
sleep 0.3
activate "$main"
toggle_maximised
wait_until 10 "the window to be maximised again" maximised || fail "the window does not maximise again"
activate "$main"
xdotool key Return
# The picture was made at the maximised size at the first Start: all of it
# shows again, with no background colour left beside or below it.
whole_picture() {
    app_alive
    shot "$XS_DIR/regrown.ppm"
    background_share=$(share_of "$XS_DIR/regrown.ppm" "$pic" "$background")
    ! greater "$background_share" 0.001
}
wait_until 10 "the whole picture to show" whole_picture \
    || fail "after shrinking and growing again $background_share of the area shows the background, not the picture"
echo "after shrinking, a refused and an accepted Start and maximising again, the picture fills the area" \
     "($background_share background)"

# ---------------------------------------------------------------------------
step "closing the main window ends the program"
shot "$XS_DIR/final.ppm"
convert "$XS_DIR/final.ppm" "$out/tandril.png"
close_main_window
segments=$(own_segments "$app")
[ -z "$segments" ] || fail "System V shared memory of the program outlives it: $segments"

echo "screenshot: $out/tandril.png"
echo "session passed"
