#!/usr/bin/env bash
# Tandril natively on Wayland, in a weston of its own (headless, pixman): the
# benchmark build starts its fixed scene by itself (there is no seat to type
# Enter with) and stops after a number of ticks, writing its picture. The
# splash comes up first, then the main window, maximised, with a frame of its
# own (weston draws none); once the ticks are done the screen shows
# the program's own picture pixel for pixel, exactly the drawing area below
# the menu bar; and the picture went through the Wayland presenter. Then
# shorter runs: where memfds are refused (the picture goes on through other
# shared memory, or where there is none through the back buffer), restored
# from maximised (no picture beyond the smaller window), and on a screen
# scaled 2 with Qt's own scale 1.5 on top. Everything is judged from weston's
# screenshots, taken while the program is held where need be, and its
# protocol log.
#
# Usage: wayland.sh BENCH_PROGRAM REFUSE_MEMORY OUT_DIR
# (REFUSE_MEMORY: tests/support/refuse_memory_main.cpp.) Leaves
# OUT_DIR/wayland.png, the screen after the ticks, and
# OUT_DIR/wayland-failure.png when a check fails.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../harness/sessions/xsession.sh"
source "$here/../../harness/sessions/wsession.sh"
source "$here/../../harness/sessions/screen.sh"

program=$1
refuse=$2
out=$3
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

picture_written() { app_alive; [ -s "$picture" ]; }
frame_room=16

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

# shows_picture: once the program has written its picture, the screen shows
# it pixel for pixel, and it is exactly the maximised window's drawing area:
# the window's frame, if any, is as wide on the left as on the right and at
# the bottom (LEFT, TOP: where it lies).
shows_picture() {
    wait_until 60 "the ticks" picture_written || fail "the program did not write its picture after its ticks"
    read -r pw ph < <(identify -format '%w %h\n' "$picture")
    [ "$pw" -le "$screen_w" ] && [ "$pw" -ge $((screen_w - 2 * frame_room)) ] ||
        fail "the picture is ${pw}x$ph: the drawing area is not as wide as the screen"
    # The last frame reaches the screen at the compositor's next frame or so.
    wait_until 30 "the screen to show the picture" same_as_picture ||
        fail "$mismatch pixels of the screen differ from the program's picture (${pw}x$ph, at ${left:-?},${top:-?})"
    echo "the screen's ${pw}x$ph+$left+$top equals the program's picture pixel for pixel"
    [ $((left + pw)) -eq $((screen_w - left)) ] && [ $((top + ph)) -eq $((screen_h - left)) ] ||
        fail "the picture (${pw}x$ph+$left+$top) is not the drawing area of a window framed ${left} pixels wide:" \
             "it ends $((screen_w - left - pw)) pixels from the screen's right edge and" \
             "$((screen_h - top - ph)) from its bottom"
}

# presents_through PATH: the program's log names this way to the screen.
presents_through() {
    local path
    path=$(sed -n 's/^tandril.present: presenting through //p' "$WS_DIR/app.log" | tail -n 1)
    [ "$path" = "$1" ] || fail "the picture reaches the screen through ${path:-an unnamed path}, not $1"
    echo "the picture reaches the screen through $path"
}

# run_program ARGS...: the program (or a wrapper of it) natively on Wayland,
# stopping after a number of ticks; its picture goes to $picture.
run_program() {
    rm -f "$picture"
    picture=$WS_DIR/picture.png
    env -u DISPLAY $(wsession_env) QT_QPA_PLATFORM=wayland QT_LOGGING_RULES="tandril.present.debug=true" \
        "$@" --picture "$picture" >"$WS_DIR/ticks.log" 2>"$WS_DIR/app.log" &
    app=$!
    xsession_track "$app"
}

wsession_start 1920x1080
read -r screen_w screen_h < <(echo 1920 1080)
# The desktop alone, for what the program changes on it: once weston's shell
# has drawn it (the screen starts black) and it has settled.
desktop_drawn() {
    wshot "$WS_DIR/desktop.png" && wshot "$WS_DIR/again.png" || fail "weston-screenshooter cannot read the screen"
    greater "$(convert "$WS_DIR/desktop.png" -format '%[fx:maxima]' info:)" 0 &&
        [ "$(changed_pixels "$WS_DIR/desktop.png" "$WS_DIR/again.png" "${screen_w}x$((screen_h - 40))+0+40")" -eq 0 ]
}
wait_until 30 "weston's desktop" desktop_drawn || fail "weston drew no desktop"

picture=$WS_DIR/picture.png
# weston's protocol log (its --debug allows it), written line by line. The
# splash is up for a second at most, counted from its creation, and on a
# loaded machine the window system's start-up takes much of that second
# (the libraries and Qt's plugins loading): a follower reads the log as it
# grows and holds the program (SIGSTOP) the moment it has committed the
# splash's first picture, so that the screen is read while the splash shows,
# however long that takes. The log tells what became of the splash
# otherwise.
# follow_protocol PID: the follower, for the program PID.
follow_protocol() {
    local interactive=
    # mawk reads a pipe a buffer at a time unless told otherwise.
    awk -W version 2>/dev/null | grep -q mawk && interactive="-W interactive"
    tail --pid="$proto" -n +1 -f "$WS_DIR/proto.log" | awk $interactive -v pid="$1" -v held="$WS_DIR/held" '
        / rq xdg_wm_base@.*\.get_xdg_surface\(/ { surface = $NF; sub(/\)$/, "", surface) }
        !splash && /\.set_title\("Form3"\)$/ { splash = surface }
        splash && index($0, " rq " splash ".attach(wl_buffer@") { attached = 1 }
        attached && index($0, " rq " splash ".commit()") {
            system("kill -STOP " pid)
            printf "" >held
            exit
        }
        splash && index($0, " rq " splash ".destroy()") { exit }'
}
# splash_record: what the log tells of the splash, in a sentence.
splash_record() {
    awk 'function at(line, t) { split(substr(line, 13, 12), t, ":"); return t[1] * 3600 + t[2] * 60 + t[3] }
        / rq xdg_wm_base@.*\.get_xdg_surface\(/ { surface = $NF; sub(/\)$/, "", surface) }
        !splash && /\.set_title\("Form3"\)$/ { splash = surface; made = at($0) }
        splash && !drawn && index($0, " rq " splash ".attach(wl_buffer@") { drawn = at($0) }
        splash && !gone && index($0, " rq " splash ".destroy()") { gone = at($0) }
        END {
            if (!splash) print "the program made no window titled \"Form3\""
            else if (!drawn && gone) printf "its window was gone %.2f s after it was made, without a picture\n", gone - made
            else if (!drawn) print "its window has no picture yet"
            else printf "its window had its first picture %.2f s after it was made\n", drawn - made
        }' "$WS_DIR/proto.log"
}
env $(wsession_env) stdbuf -oL weston-debug proto >"$WS_DIR/proto.log" 2>&1 &
proto=$!
xsession_track "$proto"
# (The log's first line is the debug client's own, once it listens.)
wait_until 30 "weston's protocol log" test -s "$WS_DIR/proto.log" || fail "weston's protocol log stays empty"
run_program "$program" --start --ticks "$ticks"
follow_protocol "$app" &
follower=$!
xsession_track "$follower"
app_alive() { process_ended "$app" && fail "the program ended unexpectedly"; return 0; }

# ---------------------------------------------------------------------------
step "the splash comes up first: the logo on white, 600 x 600"
held() { app_alive; [ -e "$WS_DIR/held" ]; }
wait_until 30 "the splash's first picture" held || fail "the splash never showed: $(splash_record)"
echo "the program is held: $(splash_record)"
splash_box=
splash_shown() {
    wshot "$WS_DIR/splash.png" || fail "weston-screenshooter cannot read the screen"
    # The white square the splash is, alone on weston's grey background.
    splash_box=$(convert "$WS_DIR/splash.png" -fill black +opaque white -format '%@' info: 2>/dev/null)
    [[ $splash_box == 600x600+* ]] && greater "$(dark_share "$WS_DIR/splash.png" "$splash_box")" 0.01
}
wait_until 20 "the splash" splash_shown ||
    fail "no 600x600 splash with a dark logo on white (white box: $splash_box); $(splash_record)"
kill -CONT "$app"
xsession_end "$follower"
xsession_end "$proto"
read -r sx sy < <(echo "$splash_box" | awk -F'[x+]' '{ print $3, $4 }')
echo "splash 600x600 at $sx,$sy, placed by the compositor (centred on the screen would be" \
     "$(((screen_w - 600) / 2)),$(((screen_h - 600) / 2)))"

# ---------------------------------------------------------------------------
step "then the main window, maximised, shows the program's own picture after $ticks ticks"
shows_picture
cp "$WS_DIR/screen.png" "$out/wayland.png"

# Maximised: the drawing area fills the window below its menu bar, and the
# window the screen below weston's panel; the menu bar's entries are text.
# (A menu bar is some 20 rows high; weston's panel lies above it.)
[ "$top" -ge 16 ] || fail "the picture begins at row $top: no room for a menu bar above it"
mapfile -t entries < <(text_blocks "$WS_DIR/screen.png" "${screen_w}x16+0+$((top - 16))")
[ ${#entries[@]} -eq 2 ] || fail "no menu bar with two entries just above the picture (${entries[*]:-nothing})"
echo "menu bar just above the picture: entries at x ${entries[0]%% *} and ${entries[1]%% *}"

# ---------------------------------------------------------------------------
step "the main window has its frame: a title bar above the menu bar, and no border while maximised"
# weston draws no frames: the program draws its own, or nothing does.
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
[ "$left" -eq 0 ] || fail "the maximised window has a border $left pixels wide beside its drawing area"
echo "title bar with icon ($icon), title ($title) and buttons ($buttons); no border beside the drawing area"

presents_through Wayland
xsession_end "$app"

# ---------------------------------------------------------------------------
# Shorter runs, each from a desktop without windows.
ticks=60
step "where memfds are refused, the picture goes through other shared memory"
run_program "$refuse" "$program" --start --ticks "$ticks"
shows_picture
presents_through Wayland
xsession_end "$app"

step "where no shared memory can be had, through the back buffer"
run_program "$refuse" --no-unnamed-files "$program" --start --ticks "$ticks"
shows_picture
presents_through "a picture converted into the window's back buffer"
xsession_end "$app"

step "restored from maximised, the window shows no picture beyond itself"
# Everything the program changes on the desktop (below weston's panel, whose
# clock may change) lies within the restored window: its client area as
# designed, 819 x 702 below the menu bar, and its frame.
run_program "$program" --start --ticks "$ticks" --restore
wait_until 60 "the ticks" picture_written || fail "the program did not write its picture after its ticks"
changed=
restored() {
    local box
    app_alive
    wshot "$WS_DIR/screen.png" || fail "weston-screenshooter cannot read the screen"
    # Measured against a black border: where the window lies in a corner,
    # the corner's colour is the changed one.
    box=$(compare "$WS_DIR/desktop.png[${screen_w}x$((screen_h - 40))+0+40]" \
        "$WS_DIR/screen.png[${screen_w}x$((screen_h - 40))+0+40]" -compose src -highlight-color white \
        -lowlight-color black png:- 2>/dev/null |
        convert - -fill black +opaque white -bordercolor black -border 1 -format '%@' info:)
    changed=$box
    [[ $box =~ ^([0-9]+)x([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -le $((819 + 2 * frame_room)) ] &&
        [ "${BASH_REMATCH[2]}" -le $((702 + 100)) ]
}
wait_until 30 "the window to be restored" restored ||
    fail "the desktop changed over $changed: the picture shows beyond the restored window"
echo "restored: the desktop changed over $changed only"
# Within its frame's borders, as wide on either side as below, its client
# area shows the picture's top-left corner pixel for pixel: the tiles lie
# where the frame leaves the client area.
read -r cw ch cx cy < <(echo "$changed" | tr 'x+' '  ')
border=$(((cw - 819) / 2))
client="819x702+$((cx - 1 + border))+$((40 + cy - 1 + ch - border - 702))"
convert "$picture[819x702+0+0]" +repage "$WS_DIR/corner.png"
shows_corner() {
    app_alive
    wshot "$WS_DIR/screen.png" || fail "weston-screenshooter cannot read the screen"
    convert "$WS_DIR/screen.png[$client]" +repage "$WS_DIR/shown.png"
    mismatch=$(compare -metric AE "$WS_DIR/shown.png" "$WS_DIR/corner.png" null: 2>&1 | awk '{ printf "%d", $1 }')
    [ "$mismatch" -eq 0 ]
}
wait_until 30 "the client area to show the picture" shows_corner ||
    fail "$mismatch pixels of the restored window's client area ($client) differ from the picture's corner"
echo "the client area ($client) shows the picture's corner pixel for pixel"
xsession_end "$app"

step "on a screen scaled 2 with Qt's own scale 1.5 on top, the picture is the drawing area, whole"
ws_cleanup
wsession_start --scale=2 1920x1080
# The output is 1920 x 1080 in the compositor's units, twice that in pixels.
wshot "$WS_DIR/desktop.png" || fail "weston-screenshooter cannot read the screen"
read -r screen_w screen_h < <(identify -format '%w %h\n' "$WS_DIR/desktop.png")
QT_SCALE_FACTOR=1.5 run_program "$program" --start --ticks "$ticks"
shows_picture
presents_through Wayland
xsession_end "$app"

echo "wayland passed"
