#!/usr/bin/env bash
# Tandril.exe as a user meets it, under Wine in a real X server with a window
# manager: the splash, the maximised main window with its menu bar, a Start
# refused in a window too small for the scene, Enter, the About box over the
# running animation, and closing the window. Judged from what the screen
# shows and what the window manager knows of the windows.
#
# Usage: wine_session.sh PROGRAM OUT_DIR [WINEPREFIX]
# The prefix defaults to OUT_DIR/wineprefix and is made on the first run.
# Leaves OUT_DIR/wine_splash.png, wine_refused.png, wine_running.png and
# wine_about.png, and OUT_DIR/failure.png when a check fails.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/xsession.sh"
source "$here/screen.sh"
source "$here/wine.sh"

program=$1
out=$2
prefix=$(realpath -m "${3:-$out/wineprefix}")
need_tools
wine_need
mkdir -p "$out"
rm -f "$out/failure.png" "$out"/wine_*.png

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

app_ended() { process_ended "$app"; }
app_alive() { app_ended && fail "the program ended unexpectedly"; return 0; }
activate() { focus_window "$1" || fail "window $1 does not take the focus"; }
keep() { convert "$XS_DIR/$1" "$out/$2"; }

xsession_start 1920x1080x24
session_up=1
wine_prefix "$prefix" || fail "cannot make the Wine prefix $prefix"
# The sizes below are those of 100 %.
wine_dpi 96 || fail "cannot set the density to 96 dpi"
read -r wa_x wa_y wa_w wa_h < <(work_area)

launched=$(now_ms)
wine_run "$program" >"$XS_DIR/app.log" 2>&1 &
app=$!
xsession_track "$app"

# The program names every box after its file, Tandril.exe, as it names its
# main window: the box is the other window of that title.
other_window() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$app" --name '^Tandril$' 2>/dev/null); do
        [ "$id" != "$main" ] || continue
        if [ "$(xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null)" = '_NET_WM_NAME = "Tandril"' ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# settled ID: the window has kept its place and size for a fifth of a second
# (Wine maps a message box before it has its final size).
settled() {
    local before
    before=$(geometry "$1")
    sleep 0.2
    [ "$(geometry "$1")" = "$before" ]
}

# icon_strip ID: where a message box shows its icon, if it has one: a strip
# down its left side, clear of the text's colourless letters and the button.
icon_strip() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    echo "50x$h+$x+$y"
}

# ---------------------------------------------------------------------------
step "the splash comes up first, centred, with the logo and no taskbar entry"
splash=
# Up for a second only, less than a loaded machine may take to read it back:
# the program is held stopped while it is looked at.
splash_up() {
    app_alive
    splash=$(window_named Form3 "$app") || return 1
    kill -STOP "$app"
}
wait_until 60 "the splash" splash_up || fail "no window \"Form3\" was mapped"
splash_seen=$(now_ms)
if window_named Tandril "$app" >/dev/null; then
    fail "the main window is mapped while the splash is up"
fi
read -r sx sy sw sh < <(geometry "$splash")
[ "${sw}x$sh" = 600x600 ] || fail "the splash is ${sw}x$sh, not 600x600"
cx=$((wa_x + (wa_w - 600) / 2))
cy=$((wa_y + (wa_h - 600) / 2))
[ "$sx,$sy" = "$cx,$cy" ] || fail "the splash is at $sx,$sy, not centred in the work area at $cx,$cy"
# A frameless tool window: either the window manager leaves it alone, or it
# is told to keep it off the taskbar.
if ! xwininfo -id "$splash" -all | grep -q 'Override Redirect State: yes'; then
    xprop -id "$splash" -notype _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR \
        || fail "the splash would have a taskbar entry: $(xprop -id "$splash" _NET_WM_STATE)"
    frame=$(cardinals "$splash" _NET_FRAME_EXTENTS)
    [ -z "$frame" ] || [ "$frame" = "0 0 0 0" ] || fail "the splash has a frame: $frame"
fi
logo="600x600+$sx+$sy"
splash_painted() {
    shot "$XS_DIR/splash.ppm"
    is_viewable "$splash" || fail "the splash went away before its picture could be read"
    white=$(white_share "$XS_DIR/splash.ppm" "$logo")
    dark=$(dark_share "$XS_DIR/splash.ppm" "$logo")
    greater "$white" 0.6 && greater "$dark" 0.01 && return 0
    kill -CONT "$app"
    sleep 0.005
    kill -STOP "$app"
    return 1
}
wait_until 10 "the splash to show its picture" splash_painted \
    || fail "the splash shows no black logo on white ($white white, $dark dark)"
held=$(($(now_ms) - splash_seen))
keep splash.ppm wine_splash.png
kill -CONT "$app"
echo "splash ${sw}x$sh at $sx,$sy: $white white, $dark dark"

# ---------------------------------------------------------------------------
step "then the splash goes and the main window comes up maximised"
main=
main_up() {
    app_alive
    main=$(window_named Tandril "$app") || return 1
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
    [ $((mx - fl)) -eq "$wa_x" ] && [ $((my - ft)) -eq "$wa_y" ] \
        && [ $((mw + fl + fr)) -eq "$wa_w" ] && [ $((mh + ft + fb)) -eq "$wa_h" ]
}
wait_until 10 "the main window to be maximised" maximised \
    || fail "the main window is not maximised: $state; ${mw}x$mh at $mx,$my, frame $frame," \
            "work area ${wa_w}x$wa_h at $wa_x,$wa_y"
echo "main window ${mw}x$mh at $mx,$my, frame $frame"

# Wine draws the menu bar inside the X window, along its top.
strip="${mw}x30+$mx+$my"
below="${mw}x$((mh - 40))+$mx+$((my + 40))"
menu_drawn() {
    shot "$XS_DIR/idle.ppm"
    mapfile -t entries < <(text_blocks "$XS_DIR/idle.ppm" "$strip")
    [ ${#entries[@]} -ge 2 ]
}
wait_until 10 "the menu bar to be drawn" menu_drawn \
    || fail "no menu bar with two entries at the top of the main window, only: ${entries[*]}"
[ ${#entries[@]} -eq 2 ] || fail "the menu bar should hold two entries, it shows ${#entries[@]}: ${entries[*]}"
single_colour "$XS_DIR/idle.ppm" "$below" || fail "before Start the window shows more than its background"
background=$(pixel "$XS_DIR/idle.ppm" $((mx + mw / 2)) $((my + mh / 2)))
[ "$background" != FFFFFF ] || fail "the window background is white, so the picture cannot be told from it"
echo "menu bar entries at x ${entries[0]%% *} and ${entries[1]%% *}; background #$background"

# ---------------------------------------------------------------------------
step "a Start in a window too small for the scene is refused and changes nothing"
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
read -r _ _ rw rh < <(geometry "$main")
echo "restored: ${rw}x$rh (819 x 702 below the menu bar at 96 dpi)"
# Out of the way of the box, which comes up in the middle of the screen.
xdotool windowmove --sync "$main" $((wa_x + 20)) $((wa_y + 60)) >/dev/null 2>&1 || true
xdotool windowsize --sync "$main" 300 200 >/dev/null 2>&1 || true
small() { read -r wx wy w h < <(geometry "$main"); [ "$w" -eq 300 ] && [ "$h" -eq 200 ]; }
wait_until 10 "the window to be 300x200" small || fail "the window stays ${w}x$h, not 300x200"
activate "$main"
window_area="300x200+$wx+$wy"
shot "$XS_DIR/small.ppm"
xdotool key Return
refusal=
refusal_up() { app_alive; refusal=$(other_window); }
wait_until 20 "the refusal" refusal_up || fail "a Start in a 300x200 window is not refused with a message"
wait_until 10 "the refusal to settle" settled "$refusal" || fail "the refusal keeps changing its size"
shot "$XS_DIR/refused.ppm"
keep refused.ppm wine_refused.png
read -r rx ry rbw rbh < <(geometry "$refusal")
# The warning icon is the only colour in a box of grey, black and white.
# The warning icon is the only colour at the box's left, beside its text.
icon=$(colour_share "$XS_DIR/refused.ppm" "$(icon_strip "$refusal")")
greater "$icon" 0.02 || fail "the refusal shows no warning icon (coloured share $icon at its left)"
[ "$(changed_pixels "$XS_DIR/small.ppm" "$XS_DIR/refused.ppm" "$window_area")" -eq 0 ] \
    || fail "the refused Start changed the main window"
refusal_gone() { app_alive; ! is_viewable "$refusal"; }
activate "$refusal"
xdotool key Escape
wait_until 10 "the refusal to close" refusal_gone || fail "Esc does not close the refusal"
# Nothing started: no picture comes, however long one waits for a tick.
sleep 0.5
shot "$XS_DIR/after_refusal.ppm"
[ "$(changed_pixels "$XS_DIR/small.ppm" "$XS_DIR/after_refusal.ppm" "$window_area")" -eq 0 ] \
    || fail "the main window changed after the refused Start"
echo "refused in ${window_area}, warning box ${rbw}x$rbh; the window is unchanged"
activate "$main"
toggle_maximised
wait_until 10 "the window to be maximised again" maximised || fail "the window does not maximise again"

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
picture_top=$(first_changed_row "$XS_DIR/idle.ppm" "$XS_DIR/p1.ppm" "${mw}x$mh+$mx+$my")
[ -n "$picture_top" ] || fail "the picture does not cover the window"
pic="${mw}x$((my + mh - picture_top))+$mx+$picture_top"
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
keep p3.ppm wine_running.png
echo "picture from row $picture_top; coloured share $colour_first at first, $colour_now later;" \
     "white share $white_first, then $white_now"

# ---------------------------------------------------------------------------
step "About opens a modal box of seven lines over the running animation"
box=
box_up() { app_alive; box=$(other_window); }
box_gone() { app_alive; ! is_viewable "$box"; }
for closer in Return Escape; do
    activate "$main"
    # The menu bar's second entry, from the keyboard.
    xdotool key F10 Right Return
    wait_until 20 "the About box" box_up || fail "\"About\" mapped no window titled \"Tandril\""
    wait_until 10 "the About box to settle" settled "$box" || fail "the About box keeps changing its size"
    owner=$(xprop -id "$box" -notype WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
    [ -n "$owner" ] && [ $((owner)) -eq "$main" ] || fail "the About box does not belong to the main window"
    read -r bx by bw bh < <(geometry "$box")
    off_x=$((bx + bw / 2 - (wa_x + wa_w / 2)))
    off_y=$((by + bh / 2 - (wa_y + wa_h / 2)))
    [ ${off_x#-} -le 30 ] && [ ${off_y#-} -le 30 ] \
        || fail "the About box (${bw}x$bh at $bx,$by) is not centred in the work area"
    if [ "$closer" = Return ]; then
        shot "$XS_DIR/c0.ppm"
        keep c0.ppm wine_about.png
        icon=$(colour_share "$XS_DIR/c0.ppm" "$(icon_strip "$box")")
        greater 0.005 "$icon" || fail "the About box shows an icon (coloured share $icon at its left)"
        # Seven lines, the second and fifth empty: three paragraphs of one,
        # two and at least two lines of text (the box may wrap a long line).
        # The OK button lies below them.
        # Rows of text split at every blank row; a run of a few rows is a
        # descender cut off by one. A gap taller than a line is an empty line.
        mapfile -t lines < <(text_lines "$XS_DIR/c0.ppm" "${bw}x$((bh - 45))+$bx+$by" 0)
        paragraphs=$(printf '%s\n' "${lines[@]}" | awk '
            $2 - $1 < 4 { last = $2; next }
            { if (count && $1 - last > 8) { printf "%d ", count; count = 0 } count++; last = $2 }
            END { print count }')
        [[ $paragraphs =~ ^1\ 2\ [2-9]$ ]] \
            || fail "the About box's text does not run in paragraphs of 1, 2 and 2 or more lines: $paragraphs"
        left="$((bx - mx))x$((my + mh - picture_top))+$mx+$picture_top"
        behind() { shot "$XS_DIR/c1.ppm"; [ "$(changed_pixels "$XS_DIR/c0.ppm" "$XS_DIR/c1.ppm" "$left")" -gt 0 ]; }
        wait_until 10 "the picture to change behind the box" behind || fail "the animation stops while About is open"
        echo "About box ${bw}x$bh at $bx,$by, text lines in paragraphs of $paragraphs;" \
             "the animation goes on behind it"
    fi
    activate "$box"
    xdotool key "$closer"
    wait_until 10 "the About box to close" box_gone || fail "$closer does not close the About box"
done

# ---------------------------------------------------------------------------
step "closing the main window ends the program"
activate "$main"
xdotool key alt+F4
wait_until 20 "the program to end" app_ended || fail "the program still runs after Alt+F4 on its main window"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# ---------------------------------------------------------------------------
step "Alt+F4 on the splash only hides it: the main window still comes up"
xsession_end "$app"
wine_run "$program" >"$XS_DIR/app.log" 2>&1 &
app=$!
xsession_track "$app"
main=
wait_until 60 "the splash" splash_up || fail "no window \"Form3\" was mapped"
kill -CONT "$app"
xdotool key --window "$splash" alt+F4
splash_gone() { app_alive; ! is_viewable "$splash"; }
wait_until 10 "the splash to hide" splash_gone || fail "Alt+F4 does not hide the splash"
main_after_close() { app_alive; main=$(window_named Tandril "$app"); }
wait_until 30 "the main window" main_after_close || fail "no main window after the splash was closed"
activate "$main"
xdotool key alt+F4
wait_until 20 "the program to end" app_ended || fail "the program still runs after Alt+F4 on its main window"

echo "screenshots: $out/wine_splash.png $out/wine_refused.png $out/wine_running.png $out/wine_about.png"
echo "wine session passed"
