#!/usr/bin/env bash
# Tandril as a user meets it, in a real X server under a window manager: the
# splash, the maximised main window with its menu bar, Enter, the Start and
# About entries, and closing the window. Everything is judged from what the
# screen shows and from what the window manager knows of the windows.
#
# Usage: session.sh PROGRAM OUT_DIR
# Leaves OUT_DIR/tandril.png, the screen after some seconds of animation, and
# OUT_DIR/failure.png when a check fails.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/xsession.sh"
source "$here/screen.sh"

program=$1
out=$2
need_tools
mkdir -p "$out"
rm -f "$out/failure.png" "$out/tandril.png"

session_up=
fail() {
    echo "FAIL: $*" >&2
    if [ -n "$session_up" ] && import -silent -window root "$out/failure.png" 2>/dev/null; then
        echo "the screen at that moment: $out/failure.png" >&2
    fi
    if [ -s "$XS_DIR/app.log" ]; then
        echo "--- the program's output:" >&2
        cat "$XS_DIR/app.log" >&2
    fi
    exit 1
}
step() { echo "-- $*"; }

# Our child stays a zombie until reaped, so its state tells, not its id.
app_ended() { process_ended "$app"; }
app_alive() { app_ended && fail "the program ended unexpectedly"; return 0; }

activate() { focus_window "$1" || fail "window $1 does not take the focus"; }

# own_segments PID: the System V shared-memory segments that PID created.
own_segments() { awk -v pid="$1" 'NR > 1 && $5 == pid { print $2 }' /proc/sysvipc/shm; }
click_at() { xdotool mousemove --sync "$1" "$2" click 1; }

xsession_start 1920x1080x24
session_up=1
read -r wa_x wa_y wa_w wa_h < <(work_area)

launched=$(now_ms)
# The debug rule makes the program name the way its picture reaches the screen.
QT_LOGGING_RULES="tandril.present.debug=true" "$program" >"$XS_DIR/app.log" 2>&1 &
app=$!
xsession_track "$app"

# ---------------------------------------------------------------------------
step "the splash comes up first, centred, with the logo"
splash=
# The splash is up for a second only, less than a loaded machine may take to
# read it back: the program is held stopped while it is looked at, and let
# run a few milliseconds at a time should it not have drawn it yet.
splash_up() {
    app_alive
    splash=$(window_named Form3 "$app") || return 1
    kill -STOP "$app"
}
wait_until 30 "the splash" splash_up || fail "no window \"Form3\" was mapped"
splash_seen=$(now_ms)
if window_named Tandril "$app" >/dev/null; then
    fail "the main window is mapped while the splash is up"
fi

read -r sx sy sw sh < <(geometry "$splash")
[ "${sw}x$sh" = 600x600 ] || fail "the splash is ${sw}x$sh, not 600x600"
cx=$((wa_x + (wa_w - 600) / 2))
cy=$((wa_y + (wa_h - 600) / 2))
[ "$sx,$sy" = "$cx,$cy" ] || fail "the splash is at $sx,$sy, not centred in the work area at $cx,$cy"
xprop -id "$splash" -notype _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_SPLASH \
    || fail "the splash is not a splash window: $(xprop -id "$splash" _NET_WM_WINDOW_TYPE)"
frame=$(cardinals "$splash" _NET_FRAME_EXTENTS)
[ -z "$frame" ] || [ "$frame" = "0 0 0 0" ] || fail "the splash has a frame: $frame"

logo="600x600+$sx+$sy"
splash_painted() {
    shot "$XS_DIR/splash.ppm"
    is_viewable "$splash" || fail "the splash went away before its picture could be read"
    white=$(white_share "$XS_DIR/splash.ppm" "$logo")
    dark=$(dark_share "$XS_DIR/splash.ppm" "$logo")
    # Mostly white ground, with a black logo on it.
    greater "$white" 0.6 && greater "$dark" 0.01 && return 0
    kill -CONT "$app"
    sleep 0.005
    kill -STOP "$app"
    return 1
}
wait_until 10 "the splash to show its picture" splash_painted \
    || fail "the splash shows no black logo on white ($white white, $dark dark)"
held=$(($(now_ms) - splash_seen))
kill -CONT "$app"
echo "splash ${sw}x$sh at $sx,$sy: $white white, $dark dark"

# ---------------------------------------------------------------------------
step "then the splash goes and the main window comes up maximised"
main=
main_up() {
    app_alive
    main=$(window_named Tandril "$app") || return 1
    # Asked after the main window: if the splash is still up now, both were.
    if is_viewable "$splash"; then
        fail "the splash is still mapped after the main window came up"
    fi
}
wait_until 30 "the main window" main_up || fail "no window \"Tandril\" was mapped"
main_seen=$(now_ms)
echo "splash seen $((splash_seen - launched)) ms after launch, main window $((main_seen - launched)) ms" \
     "(the program was held for $held ms of that while the splash was read)"

maximised() {
    state=$(xprop -id "$main" -notype _NET_WM_STATE)
    read -r mx my mw mh < <(geometry "$main")
    frame=$(cardinals "$main" _NET_FRAME_EXTENTS)
    [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] || return 1
    read -r fl fr ft fb <<<"$frame"
    # The window and its frame fill the work area exactly.
    [ $((mx - fl)) -eq "$wa_x" ] && [ $((my - ft)) -eq "$wa_y" ] \
        && [ $((mw + fl + fr)) -eq "$wa_w" ] && [ $((mh + ft + fb)) -eq "$wa_h" ]
}
wait_until 10 "the main window to be maximised" maximised \
    || fail "the main window is not maximised: $state; ${mw}x$mh at $mx,$my, frame $frame," \
            "work area ${wa_w}x$wa_h at $wa_x,$wa_y"
echo "main window ${mw}x$mh at $mx,$my, frame $frame"

# The menu bar is the text along the top of the window; below it, before any
# Start, lies nothing but the window's background.
strip="${mw}x40+$mx+$my"
below="${mw}x$((mh - 40))+$mx+$((my + 40))"
menu_drawn() {
    shot "$XS_DIR/idle.ppm"
    mapfile -t entries < <(text_blocks "$XS_DIR/idle.ppm" "$strip")
    [ ${#entries[@]} -ge 2 ]
}
wait_until 10 "the menu bar to be drawn" menu_drawn \
    || fail "no menu bar with two entries at the top of the main window, only: ${entries[*]}"
[ ${#entries[@]} -eq 2 ] || fail "the menu bar should hold two entries, it shows ${#entries[@]}: ${entries[*]}"
read -r start_x0 start_x1 start_y0 start_y1 <<<"${entries[0]}"
read -r about_x0 about_x1 about_y0 about_y1 <<<"${entries[1]}"
echo "menu bar entries: \"Start\" at x $start_x0-$start_x1, \"About\" at x $about_x0-$about_x1"
single_colour "$XS_DIR/idle.ppm" "$below" || fail "before Start the window shows more than its background"
background=$(pixel "$XS_DIR/idle.ppm" $((mx + mw / 2)) $((my + mh / 2)))
[ "$background" != FFFFFF ] || fail "the window background is white, so the picture cannot be told from it"

# ---------------------------------------------------------------------------
step "Enter starts the animation, and its trails accumulate"
activate "$main"
xdotool key Return
picture_up() {
    app_alive
    shot "$XS_DIR/p1.ppm"
    greater "$(white_share "$XS_DIR/p1.ppm" "$below")" 0.01
}
wait_until 20 "the white picture after Enter" picture_up || fail "Enter brought up no picture"

# The picture begins where the shot after Enter stops matching the idle one.
picture_top=$(first_changed_row "$XS_DIR/idle.ppm" "$XS_DIR/p1.ppm" "${mw}x$mh+$mx+$my")
[ -n "$picture_top" ] || fail "the picture does not cover the window"
[ "$picture_top" -gt "$start_y1" ] || fail "the picture (from row $picture_top) covers the menu bar"
echo "the picture starts at row $picture_top, below the menu bar"
pic="${mw}x$((my + mh - picture_top))+$mx+$picture_top"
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

colour_first=$(colour_share "$XS_DIR/p1.ppm" "$pic")
white_first=$(white_share "$XS_DIR/p1.ppm" "$pic")
colourful() {
    app_alive
    shot "$XS_DIR/p3.ppm"
    colour_now=$(colour_share "$XS_DIR/p3.ppm" "$pic")
    greater "$colour_now" 0.3
}
wait_until 60 "coloured trails to cover the picture" colourful \
    || fail "the coloured share of the picture stays at $colour_now (first frame: $colour_first)"
white_now=$(white_share "$XS_DIR/p3.ppm" "$pic")
greater "$white_first" "$white_now" || fail "the white share did not shrink ($white_first, then $white_now)"
echo "coloured share $colour_first at first, $colour_now later; white share $white_first, then $white_now"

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
step "About opens a modal box over the running animation; Enter and Esc close it"
box=
box_up() { app_alive; box=$(window_named tandril "$app"); }
box_gone() { app_alive; ! is_viewable "$box"; }
for closer in Return Escape; do
    click_at $(((about_x0 + about_x1) / 2)) $(((about_y0 + about_y1) / 2))
    wait_until 20 "the About box" box_up || fail "\"About\" mapped no window titled \"tandril\""
    owner=$(xprop -id "$box" -notype WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
    [ -n "$owner" ] && [ $((owner)) -eq "$main" ] || fail "the About box does not belong to the main window"
    xprop -id "$box" -notype _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the About box is not modal"
    read -r bx by bw bh < <(geometry "$box")
    # Centred over the work area, give or take the frame around it.
    off_x=$((bx + bw / 2 - (wa_x + wa_w / 2)))
    off_y=$((by + bh / 2 - (wa_y + wa_h / 2)))
    [ ${off_x#-} -le 30 ] && [ ${off_y#-} -le 30 ] \
        || fail "the About box (${bw}x$bh at $bx,$by) is not centred in the work area"
    if [ "$closer" = Return ]; then
        # The ticks go on behind the box: the picture left of it keeps changing.
        left="$((bx - mx))x$((my + mh - picture_top))+$mx+$picture_top"
        shot "$XS_DIR/c0.ppm"
        behind() { shot "$XS_DIR/c1.ppm"; [ "$(changed_pixels "$XS_DIR/c0.ppm" "$XS_DIR/c1.ppm" "$left")" -gt 0 ]; }
        wait_until 10 "the picture to change behind the box" behind || fail "the animation stops while About is open"
        echo "About box ${bw}x$bh at $bx,$by; the animation goes on behind it"
    fi
    activate "$box"
    xdotool key "$closer"
    wait_until 10 "the About box to close" box_gone || fail "$closer does not close the About box"
done
is_viewable "$main" || fail "the main window went away with the About box"

# ---------------------------------------------------------------------------
step "a window made small and maximised again shows the whole picture"
# The title bar's double click is the window manager's maximise switch.
toggle_maximised() {
    local x y w h title_height
    read -r x y w h < <(geometry "$main")
    title_height=$(cardinals "$main" _NET_FRAME_EXTENTS | awk '{ print $3 }')
    xdotool mousemove --sync $((x + w / 2)) $((y - title_height / 2)) click --repeat 2 --delay 80 1
}
restored() { ! maximised; }
activate "$main"
toggle_maximised
wait_until 10 "the window to be restored" restored || fail "a double click on the title bar does not restore the window"
# resize_client W H: the main window's inside made W x H, as dragging its
# border would.
resize_client() {
    local w h
    xdotool windowsize "$main" "$1" "$2"
    sized() { read -r _ _ w h < <(geometry "$main"); [ "$w" -eq "$1" ] && [ "$h" -eq "$2" ]; }
    wait_until 10 "the window to be ${1}x$2" sized "$1" "$2" || fail "the window stays ${w}x$h, not ${1}x$2"
}
# Too small a window: Start is refused with a message, and nothing changes.
resize_client 300 200
activate "$main"
xdotool key Return
refusal=
refusal_up() { app_alive; refusal=$(window_named tandril "$app"); }
wait_until 20 "the refusal" refusal_up || fail "a Start in a 300x200 window is not refused with a message"
refusal_gone() { app_alive; ! is_viewable "$refusal"; }
activate "$refusal"
xdotool key Escape
wait_until 10 "the refusal to close" refusal_gone || fail "Esc does not close the refusal"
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
activate "$main"
# Alt+F4 is the window manager's close key: it asks the window to close.
xdotool key alt+F4
wait_until 20 "the program to end" app_ended || fail "the program still runs after Alt+F4 on its main window"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
segments=$(own_segments "$app")
[ -z "$segments" ] || fail "System V shared memory of the program outlives it: $segments"

echo "screenshot: $out/tandril.png"
echo "session passed"
