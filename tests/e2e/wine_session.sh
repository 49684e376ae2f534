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
source "$here/session_steps.sh"
source "$here/../../harness/sessions/wine.sh"

program=$1
out=$2
prefix=$(realpath -m "${3:-$out/wineprefix}")
need_tools
wine_need
mkdir -p "$out"
rm -f "$out/failure.png" "$out"/wine_*.png

keep() { convert "$XS_DIR/$1" "$out/$2"; }

session_begin
wine_prefix "$prefix" || fail "cannot make the Wine prefix $prefix"
# The sizes below are those of 100 %.
wine_dpi 96 || fail "cannot set the density to 96 dpi"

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
splash_first 60
# A frameless tool window: either the window manager leaves it alone, or it
# is told to keep it off the taskbar.
if ! xwininfo -id "$splash" -all | grep -q 'Override Redirect State: yes'; then
    xprop -id "$splash" -notype _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR \
        || fail "the splash would have a taskbar entry: $(xprop -id "$splash" _NET_WM_STATE)"
    splash_frameless
fi
splash_shows_logo
keep splash.ppm wine_splash.png

# ---------------------------------------------------------------------------
step "then the splash goes and the main window comes up maximised, with its menu bar"
main_maximised
# Wine draws the menu bar inside the X window, in its top 30 rows.
menu_bar 30

# ---------------------------------------------------------------------------
step "a Start in a window too small for the scene is refused and changes nothing"
activate "$main"
toggle_maximised
wait_until 10 "the window to be restored" restored || fail "a double click on the title bar does not restore the window"
read -r _ _ rw rh < <(geometry "$main")
echo "restored: ${rw}x$rh (819 x 702 below the menu bar at 96 dpi)"
# Out of the way of the box, which comes up in the middle of the screen.
xdotool windowmove --sync "$main" $((wa_x + 20)) $((wa_y + 60)) >/dev/null 2>&1 || true
resize_client 300 200
read -r wx wy _ _ < <(geometry "$main")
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
# The warning icon is the only colour at the box's left, beside its text.
icon=$(colour_share "$XS_DIR/refused.ppm" "$(icon_strip "$refusal")")
greater "$icon" 0.02 || fail "the refusal shows no warning icon (coloured share $icon at its left)"
[ "$(changed_pixels "$XS_DIR/small.ppm" "$XS_DIR/refused.ppm" "$window_area")" -eq 0 ] \
    || fail "the refused Start changed the main window"
close_box "$refusal" Escape "the refusal"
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
enter_starts_picture
echo "the picture starts at row $picture_top"
trails_accumulate
keep p3.ppm wine_running.png

# ---------------------------------------------------------------------------
step "About opens a modal box of seven lines over the running animation"
box=
box_up() { app_alive; box=$(other_window); }
for closer in Return Escape; do
    activate "$main"
    # The menu bar's second entry, from the keyboard.
    xdotool key F10 Right Return
    wait_until 20 "the About box" box_up || fail "\"About\" mapped no window titled \"Tandril\""
    wait_until 10 "the About box to settle" settled "$box" || fail "the About box keeps changing its size"
    box_of_main "$box" "the About box"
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
        animation_behind_box "$XS_DIR/c0.ppm" "the About box"
        echo "About box ${bw}x$bh at $bx,$by, text lines in paragraphs of $paragraphs;" \
             "the animation goes on behind it"
    fi
    close_box "$box" "$closer" "the About box"
done

# ---------------------------------------------------------------------------
step "closing the main window ends the program"
close_main_window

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
wait_until 10 "the splash to hide" window_gone "$splash" || fail "Alt+F4 does not hide the splash"
main_after_close() { app_alive; main=$(window_named Tandril "$app"); }
wait_until 30 "the main window" main_after_close || fail "no main window after the splash was closed"
close_main_window

echo "screenshots: $out/wine_splash.png $out/wine_refused.png $out/wine_running.png $out/wine_about.png"
echo "wine session passed"
