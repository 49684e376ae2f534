#!/usr/bin/env bash
# Tandril through its window's life, in a real X server under a window
# manager, while the discs move: the first Start in a small window, a
# minimise and a restore, About open across a minimise, a maximise then a
# Start (the discs must reach the whole larger area), a smaller window then
# a Start, and the end. Driven by keys and the pointer, through the window
# manager; judged from what the screen shows. The Linux program, or with
# "wine" the Windows one under Wine.
#
# Usage: session_life.sh PROGRAM OUT_DIR [wine [WINEPREFIX]]
# The prefix defaults to OUT_DIR/wineprefix and is made on the first run.
# Leaves OUT_DIR/life.png (wine_life.png under Wine), the screen after the
# Start in the maximised window, and OUT_DIR/failure.png when a check fails.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/session_steps.sh"

program=$1
out=$2
under=${3:-}
need_tools
shown=life.png
if [ "$under" = wine ]; then
    source "$here/../../harness/sessions/wine.sh"
    wine_need
    prefix=$(realpath -m "${4:-$out/wineprefix}")
    shown=wine_life.png
fi
mkdir -p "$out"
rm -f "$out/failure.png" "$out/$shown"

session_begin
if [ "$under" = wine ]; then
    wine_prefix "$prefix" || fail "cannot make the Wine prefix $prefix"
    wine_dpi 96 || fail "cannot set the density to 96 dpi"
    wine_run "$program" >"$XS_DIR/app.log" 2>&1 &
else
    "$program" >"$XS_DIR/app.log" 2>&1 &
fi
app=$!
xsession_track "$app"

main_up() { app_alive; main=$(window_named Tandril "$app"); }
wait_until 60 "the main window" main_up || fail "no window \"Tandril\" was mapped"
wait_until 10 "the main window to be maximised" maximised || fail "the main window is not maximised"
# The window's background, before any Start. Wine draws the menu bar inside
# the X window, in its top 30 rows; Qt in its top 40 or fewer.
if [ "$under" = wine ]; then menu_bar 30; else menu_bar 40; fi
# "About" from the window's corner, wherever the window goes.
about_dx=$(((about_x0 + about_x1) / 2 - mx))
about_dy=$(((about_y0 + about_y1) / 2 - my))

step "the first Start in a window of 800 x 600"
life_first_start

step "minimised and restored while the discs move"
life_minimise_restore "minimised and restored"

step "About open across a minimise"
# The menu bar's "About", clicked where it is in the restored window.
click_about() {
    local x y w h
    read -r x y w h < <(geometry "$main")
    xdotool mousemove --sync $((x + about_dx)) $((y + about_dy)) click 1
}
# Under Wine from the keyboard: the menu bar's second entry.
about_keys() { xdotool key F10 Right Return; }
if [ "$under" = wine ]; then
    life_about_across_minimise about_keys
else
    life_about_across_minimise click_about
fi

step "maximised, then a Start: the discs cover the whole larger area"
life_grow_then_start
convert "$XS_DIR/life_grown.ppm" "$out/$shown"

step "made smaller, then a Start"
life_shrink_then_start

step "closing the main window ends the program"
close_main_window
echo "screenshot: $out/$shown"
echo "window's life passed"
