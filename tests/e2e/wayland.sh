#!/usr/bin/env bash
# Tandril natively on Wayland, in a weston of its own (headless, pixman): the
# benchmark build starts its fixed scene by itself (there is no seat to type
# Enter with) and stops after a number of ticks, writing its picture. The
# splash comes up first, then the main window, maximised; once the ticks are
# done the screen shows the program's own picture pixel for pixel, below the
# menu bar and across the whole width; and the picture went through the
# Wayland presenter. Everything is judged from weston's screenshots.
#
# Usage: wayland.sh BENCH_PROGRAM OUT_DIR
# Leaves OUT_DIR/wayland.png, the screen after the ticks, and
# OUT_DIR/wayland-failure.png when a check fails.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/xsession.sh"
source "$here/wsession.sh"
source "$here/screen.sh"

program=$1
out=$2
ticks=200
need_weston
mkdir -p "$out"
rm -f "$out/wayland.png" "$out/wayland-failure.png"

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$WS_DIR" ] && wshot "$out/wayland-failure.png"; then
        echo "the screen at that moment: $out/wayland-failure.png" >&2
    fi
    if [ -n "$WS_DIR" ] && [ -s "$WS_DIR/app.log" ]; then
        echo "--- the program's output:" >&2
        cat "$WS_DIR/app.log" >&2
    fi
    exit 1
}
step() { echo "-- $*"; }

wsession_start 1920x1080
read -r screen_w screen_h < <(echo 1920 1080)

picture=$WS_DIR/picture.png
# weston's protocol log (its --debug allows it) tells when the splash's first
# picture has been committed; it is read only until then.
env $(wsession_env) weston-debug proto >"$WS_DIR/proto.log" 2>&1 &
proto=$!
xsession_track "$proto"
env -u DISPLAY $(wsession_env) QT_QPA_PLATFORM=wayland QT_LOGGING_RULES="tandril.present.debug=true" \
    "$program" --start --ticks "$ticks" --picture "$picture" >"$WS_DIR/ticks.log" 2>"$WS_DIR/app.log" &
app=$!
xsession_track "$app"
app_alive() { process_ended "$app" && fail "the program ended unexpectedly"; return 0; }

# ---------------------------------------------------------------------------
step "the splash comes up first: the logo on white, 600 x 600"
# The splash is up for a second only, less than a loaded machine may take to
# read the screen: the program is held from the moment it has committed the
# splash's first picture (the first buffer after the window titled "Form3",
# in the protocol log) while the screen is read, and let run a few
# milliseconds at a time should the splash not show yet.
splash_committed() {
    app_alive
    awk '/set_title\("Form3"\)/ { titled = 1 } titled && /\.attach\(wl_buffer@/ { found = 1; exit }
         END { exit !found }' "$WS_DIR/proto.log"
}
wait_until 30 "the splash's first picture" splash_committed || fail "the program committed no splash picture"
kill -STOP "$app"
xsession_end "$proto"
splash_box=
splash_shown() {
    wshot "$WS_DIR/splash.png" || fail "weston-screenshooter cannot read the screen"
    # The white square the splash is, alone on weston's grey background.
    splash_box=$(convert "$WS_DIR/splash.png" -fill black +opaque white -format '%@' info: 2>/dev/null)
    if [[ $splash_box == 600x600+* ]] &&
        greater "$(dark_share "$WS_DIR/splash.png" "$splash_box")" 0.01; then
        return 0
    fi
    kill -CONT "$app"
    sleep 0.005
    kill -STOP "$app"
    return 1
}
wait_until 20 "the splash" splash_shown || fail "no 600x600 splash with a dark logo on white (white box: $splash_box)"
kill -CONT "$app"
read -r sx sy < <(echo "$splash_box" | awk -F'[x+]' '{ print $3, $4 }')
echo "splash 600x600 at $sx,$sy, placed by the compositor (centred on the screen would be" \
     "$(((screen_w - 600) / 2)),$(((screen_h - 600) / 2)))"

# ---------------------------------------------------------------------------
step "then the main window, maximised, shows the program's own picture after $ticks ticks"
picture_written() { app_alive; [ -s "$picture" ]; }
wait_until 60 "$ticks ticks" picture_written || fail "the program did not write its picture after $ticks ticks"
read -r pw ph < <(identify -format '%w %h\n' "$picture")
# The maximised window fills the screen below weston's panel: the drawing
# area is as wide as the window inside its frame, and ends at its bottom.
frame_room=16
[ "$pw" -le "$screen_w" ] && [ "$pw" -ge $((screen_w - 2 * frame_room)) ] ||
    fail "the picture is ${pw}x$ph: the drawing area is not as wide as the screen"

# picture_place SHOT: "X Y", where the picture lies on the screen, found by
# a block of its middle rows near where a maximised window's drawing area
# would hold them; nothing if it is not there.
picture_place() {
    local band_top=$((screen_h - ph + ph / 2 - frame_room)) at ax ay
    convert "$picture[${pw}x32+0+$((ph / 2))]" +repage "$WS_DIR/rows.png"
    convert "$1[${screen_w}x$((32 + frame_room))+0+$band_top]" +repage "$WS_DIR/band.png"
    at=$(compare -metric AE -subimage-search "$WS_DIR/band.png" "$WS_DIR/rows.png" null: 2>&1 |
        sed -n 's/^0 .*@ *\([0-9]*\),\([0-9]*\).*/\1 \2/p' | head -n 1)
    [ -n "$at" ] || return 1
    read -r ax ay <<<"$at"
    echo "$ax $((band_top + ay - ph / 2))"
}

# The last frame reaches the screen at the compositor's next frame or so.
mismatch=
left=
top=
same_as_picture() {
    local place
    app_alive
    wshot "$WS_DIR/screen.png" || fail "weston-screenshooter cannot read the screen"
    if ! place=$(picture_place "$WS_DIR/screen.png"); then
        mismatch="all"
        return 1
    fi
    read -r left top <<<"$place"
    convert "$WS_DIR/screen.png[${pw}x$ph+$left+$top]" +repage "$WS_DIR/shown.png"
    mismatch=$(compare -metric AE "$WS_DIR/shown.png" "$picture" null: 2>&1 | awk '{ printf "%d", $1 }')
    [ "$mismatch" -eq 0 ]
}
wait_until 30 "the screen to show the picture" same_as_picture \
    || fail "$mismatch pixels of the screen differ from the program's picture (${pw}x$ph, at ${left:-?},${top:-?})"
cp "$WS_DIR/screen.png" "$out/wayland.png"
area="${pw}x$ph+$left+$top"
echo "the screen's $area equals the program's picture pixel for pixel"

# Maximised: the drawing area fills the window below its menu bar, and the
# window the screen below weston's panel; the menu bar's entries are text.
# (A menu bar is some 20 rows high; weston's panel lies above it.)
[ "$top" -ge 16 ] || fail "the picture begins at row $top: no room for a menu bar above it"
mapfile -t entries < <(text_blocks "$WS_DIR/screen.png" "${screen_w}x16+0+$((top - 16))")
[ ${#entries[@]} -eq 2 ] || fail "no menu bar with two entries just above the picture (${entries[*]:-nothing})"
echo "menu bar just above the picture: entries at x ${entries[0]%% *} and ${entries[1]%% *}"

# ---------------------------------------------------------------------------
step "the main window has its frame: a title bar above the menu bar, a border beside the drawing area"
# weston draws no frames: the program's toolkit draws them, or nothing does.
# The title bar is light, unlike weston's dark panel, and holds the window's
# icon at its left end, its title about the middle and its buttons at its
# right end, in grey on the bar's own light grey.
read -r _ _ menu_text_top _ <<<"${entries[0]}"
title_bar="${screen_w}x20+0+$((menu_text_top - 26))"
lightness=$(convert "$WS_DIR/screen.png[$title_bar]" -colorspace gray -format '%[fx:mean]' info:)
greater "$lightness" 0.6 || fail "the rows above the menu bar ($title_bar) are dark ($lightness): no title bar"
mapfile -t marks < <(text_blocks "$WS_DIR/screen.png" "$title_bar" 0.85)
icon= title= buttons=
for mark in "${marks[@]}"; do
    read -r x0 x1 _ _ <<<"$mark"
    [ "$x1" -lt 100 ] && icon=$mark
    [ $(((x0 + x1) / 2)) -gt $((screen_w * 2 / 5)) ] && [ $(((x0 + x1) / 2)) -lt $((screen_w * 3 / 5)) ] && title=$mark
    [ "$x0" -ge $((screen_w - 150)) ] && buttons=$mark
done
[ -n "$icon" ] && [ -n "$title" ] && [ -n "$buttons" ] ||
    fail "the title bar ($title_bar) lacks an icon, a title or buttons (marks: ${marks[*]:-none})"
[ "$left" -gt 0 ] || fail "the drawing area begins at the screen's left edge: the window has no frame"
echo "title bar with icon ($icon), title ($title) and buttons ($buttons); the frame's border is $left pixels wide"

path=$(sed -n 's/^tandril.present: presenting through //p' "$WS_DIR/app.log")
[ "$path" = Wayland ] || fail "the picture reaches the screen through ${path:-an unnamed path}, not Wayland"
echo "the picture reaches the screen through $path"

xsession_end "$app"
echo "wayland passed"
