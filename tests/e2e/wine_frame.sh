#!/usr/bin/env bash
# The same frame on Windows as on Linux: the Windows benchmark build (its
# scene fixed, its animation stopped after the first tick) runs under Wine
# and writes its picture, which the platform's own GDI drew; the Linux canvas
# then draws the same scene on an area of the same size. The two must match
# byte for byte, and the screen must show the Windows picture as it is.
#
# Usage: wine_frame.sh BENCH_EXE FIRST_FRAME_TOOL OUT_DIR [WINEPREFIX] [DPI]
# FIRST_FRAME_TOOL is tests/tools/first_frame.cpp built for Linux. The prefix
# defaults to OUT_DIR/wineprefix. DPI (default 96) is the pixel density the
# program sees: at 144 (150 %) and 192 (200 %) the program, aware of each
# monitor's density, must still show one picture pixel per screen pixel. Leaves OUT_DIR/frame_windows.ppm,
# OUT_DIR/frame_linux.ppm and, when they differ, OUT_DIR/frame_difference.png
# (or OUT_DIR/frame_screen.png when the screen shows something else).
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/first_frame.sh"
source "$here/../../harness/sessions/wine.sh"

program=$1
tool=$2
out=$(realpath -m "$3")
prefix=$(realpath -m "${4:-$out/wineprefix}")
dpi=${5:-96}
need_tools
wine_need
mkdir -p "$out"
windows_frame=$out/frame_windows.ppm
linux_frame=$out/frame_linux.ppm
rm -f "$windows_frame" "$linux_frame" "$out/frame_difference.png" "$out/frame_screen.png"

xsession_start 1920x1080x24
wine_prefix "$prefix" || fail "cannot make the Wine prefix $prefix"
wine_dpi "$dpi" || fail "cannot set the density to $dpi dpi"

# Wine shows the root of the Linux file system as drive Z:.
wine_path="Z:${windows_frame//\//\\}"
wine_run "$program" --ticks 1 --picture "$wine_path" >"$XS_DIR/app.log" 2>&1 &
app=$!
xsession_track "$app"
start_first_frame "$app" 60
stopped() { grep -q '^stopped 1' "$XS_DIR/app.log"; }
wait_until 20 "the first tick" stopped || fail "the animation did not stop after its first tick"
# Windows ends its lines with CR LF.
read -r _ width height < <(grep '^area ' "$XS_DIR/app.log" | head -n 1 | tr -d '\r')
[ -n "$height" ] || fail "the program named no area"
[ -s "$windows_frame" ] || fail "the program wrote no picture"

# The frame has its discs: white paper and enough colour to compare.
coloured=$(colour_share "$windows_frame" "${width}x$height+0+0")
greater "$coloured" 0.02 || fail "the first frame shows too little colour to compare ($coloured)"
"$tool" "$width" "$height" "$linux_frame" || fail "the Linux canvas could not draw the frame"
if ! cmp -s "$windows_frame" "$linux_frame"; then
    differing=$(compare -metric AE "$windows_frame" "$linux_frame" "$out/frame_difference.png" 2>&1 || true)
    fail "the frames of ${width}x$height differ in $differing pixels: $out/frame_difference.png"
fi
echo "the first frame on ${width}x$height at $dpi dpi is the same on Windows and Linux, byte for byte"

# The window shows the picture unchanged: one picture pixel to one screen
# pixel, at the top-left corner of the client area, below the menu bar (the
# first row that no longer shows the background). How far below the X
# window's top that is depends on how Wine lays the menu bar and frame out.
top=
shown() {
    shot "$XS_DIR/screen.ppm"
    top=$(first_changed_row "$XS_DIR/idle.ppm" "$XS_DIR/screen.ppm" "${w}x$h+$x+$y")
    [ -n "$top" ] \
        && [ "$(compare -metric AE "$XS_DIR/screen.ppm[${width}x$height+$x+$top]" "$windows_frame" null: 2>&1)" = 0 ]
}
if ! wait_until 10 "the picture on the screen" shown; then
    convert "$XS_DIR/screen.ppm" "$out/frame_screen.png"
    fail "the screen at ${width}x$height+$x+$top does not show the picture as drawn: $out/frame_screen.png"
fi
echo "the screen shows it pixel for pixel"
echo "same frame passed"
