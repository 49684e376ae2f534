#!/usr/bin/env bash
# The same frame on a 24-bit and on a 16-bit display: the benchmark build of
# Tandril (its scene fixed, its animation stopped after the first tick) runs
# once on each, and the picture read back from the 16-bit screen must match
# the 24-bit one within the 16-bit display's colour steps, pixel for pixel:
# every disc in its own colour, in its place, not sheared. On 24 bits the
# picture goes through shared memory, on 16 bits it is converted into the
# window's back buffer, so the two paths are checked against each other.
# Once more on 24 bits with QT_XCB_NO_MITSHM set, Qt's switch against shared
# memory, which sends the picture through the back buffer instead.
#
# Usage: depths.sh BENCH_PROGRAM OUT_DIR
# Leaves OUT_DIR/depth24.png, OUT_DIR/depth16.png and OUT_DIR/depth24-noshm.png.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/first_frame.sh"

program=$1
out=$2
need_tools
mkdir -p "$out"
rm -f "$out"/depth*.png

# first_frame DEPTH EXPECTED_PATH [NAME]: the screen after the first tick on a
# display of that depth, into OUT_DIR/NAME.png (NAME is depthDEPTH unless
# given); the picture's rectangle on the screen into OUT_DIR/NAME.geom.
first_frame() (
    local depth=$1 expected=$2 name=${3:-depth$1} app main path x y w h top
    xsession_start "1920x1080x$depth"
    "$program" --debug-present --ticks 1 >"$XS_DIR/ticks.log" 2>"$XS_DIR/app.log" &
    app=$!
    xsession_track "$app"
    start_first_frame "$app" 30 "on the $depth-bit display"
    ticked() { grep -q '^ticks [1-9]' "$XS_DIR/ticks.log"; }
    wait_until 20 "the first tick" ticked || fail "no tick on the $depth-bit display"
    # Whatever was sent is drawn once the server has caught up; the picture
    # no longer changes.
    settled() {
        shot "$XS_DIR/a.ppm"
        sleep 0.2
        shot "$XS_DIR/b.ppm"
        [ "$(changed_pixels "$XS_DIR/a.ppm" "$XS_DIR/b.ppm" "${w}x$h+$x+$y")" -eq 0 ]
    }
    wait_until 20 "the picture to settle" settled || fail "the picture keeps changing after one tick"
    top=$(first_changed_row "$XS_DIR/idle.ppm" "$XS_DIR/b.ppm" "${w}x$h+$x+$y")
    [ -n "$top" ] || fail "no picture on the $depth-bit display"
    convert "$XS_DIR/b.ppm" "$out/$name.png"
    echo "${w}x$((y + h - top))+$x+$top" >"$out/$name.geom"
    path=$(sed -n 's/^tandril.present: presenting through //p' "$XS_DIR/app.log")
    [ "$path" = "$expected" ] || fail "$name: the picture goes through \"$path\", not \"$expected\""
    echo "$name: picture at $(cat "$out/$name.geom"), through $path"
)

first_frame 24 "MIT-SHM"
first_frame 16 "a picture converted into the window's back buffer"
# Qt's X11 back buffer has alpha, so the picture is converted into it.
QT_XCB_NO_MITSHM=1 first_frame 24 "a picture converted into the window's back buffer" depth24-noshm

geom=$(cat "$out/depth24.geom")
[ "$(cat "$out/depth16.geom")" = "$geom" ] || fail "the picture lies at $(cat "$out/depth16.geom") on 16 bits, at $geom on 24"

# The frame has its discs: white paper and enough colour to compare.
coloured=$(colour_share "$out/depth24.png" "$geom")
greater "$coloured" 0.02 || fail "the first frame shows too little colour to compare ($coloured)"

# 16 bits keep 5 bits of red and blue and 6 of green: each channel read back
# lies within 8 of the 24-bit value, 10 allowing for rounding either way.
# A sheared row, a swapped channel or a missing disc is off by far more.
max_channel=$(convert "$out/depth24.png[$geom]" "$out/depth16.png[$geom]" -compose difference -composite \
    -depth 8 -format '%[fx:round(maxima * 255)]' info:)
far=$(convert "$out/depth24.png[$geom]" "$out/depth16.png[$geom]" -compose difference -composite \
    -separate -evaluate-sequence max -threshold "$((10 * 100 / 255))%" -format '%[fx:round(mean * w * h)]' info:)
echo "largest channel difference $max_channel; pixels off by more than 10: $far; coloured share $coloured"
[ "$far" -eq 0 ] || fail "$far pixels of the 16-bit picture are off by more than 10 in a channel (largest $max_channel)"
# Without shared memory the same 24-bit frame arrives through the back buffer.
[ "$(cat "$out/depth24-noshm.geom")" = "$geom" ] \
    || fail "the picture lies at $(cat "$out/depth24-noshm.geom") without MIT-SHM, at $geom with it"
# Converted to a format with alpha and back, each channel may be a step off.
apart=$(convert "$out/depth24.png[$geom]" "$out/depth24-noshm.png[$geom]" -compose difference -composite \
    -separate -evaluate-sequence max -threshold 0.9% -format '%[fx:round(mean * w * h)]' info:)
[ "$apart" -eq 0 ] || fail "$apart pixels of the frame are off by more than 2 between MIT-SHM and the back buffer"
echo "on 24 bits with QT_XCB_NO_MITSHM=1 the same frame comes through the back buffer"
echo "depths passed"
