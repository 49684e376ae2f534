# Reading the screen back for the end-to-end test: screenshots, window
# lookups and measures over rectangles of a screenshot. Sourced after
# xsession.sh, not run. A rectangle GEOM is WIDTHxHEIGHT+X+Y in screen pixels.

# need_tools: ends the script as skipped (status 77) unless every tool that
# a real-window test uses is installed.
need_tools() {
    local tool
    for tool in Xvfb openbox xdotool xprop xwininfo import convert compare; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed"
            exit 77
        fi
    done
}

# shot FILE: the whole screen as the X server holds it, as PPM (fast to write
# and to read again).
shot() {
    import -silent -window root "$1"
}

# window_named TITLE PID: the id of a viewable window of process PID whose
# title is exactly TITLE. xdotool matches case-insensitively, so every
# candidate is checked against its real title.
window_named() {
    local title=$1 pid=$2 id
    for id in $(xdotool search --all --onlyvisible --pid "$pid" --name "^$title\$" 2>/dev/null); do
        if [ "$(xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME = \"$title\"" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# is_viewable ID: the window exists and is mapped, along with its frame.
is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# geometry ID: prints "X Y WIDTH HEIGHT" of the window's inside on the screen.
geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# cardinals ID PROPERTY: the numbers of a window's CARDINAL property.
cardinals() {
    xprop -id "$1" -notype "$2" | sed -n 's/^[^=]*= //p' | tr -d ','
}

# work_area: "X Y WIDTH HEIGHT" of the first desktop's work area.
work_area() {
    xprop -root -notype _NET_WORKAREA | sed -n 's/^[^=]*= //p' | tr -d ',' | awk '{ print $1, $2, $3, $4 }'
}

# The share (0 to 1) of pixels in GEOM that are exactly white, that are dark
# (luma under a quarter) or that are clearly coloured (chroma over a quarter:
# greys, black and white have none).
white_share() {
    convert "$1[$2]" -fill black +opaque white -colorspace gray -format '%[fx:mean]' info:
}
dark_share() {
    convert "$1[$2]" -colorspace gray -threshold 25% -negate -format '%[fx:mean]' info:
}
colour_share() {
    convert "$1[$2]" -colorspace HCL -channel G -separate +channel -threshold 25% -format '%[fx:mean]' info:
}

# share_of FILE GEOM HEX: the share (0 to 1) of pixels in GEOM that are exactly
# the colour HEX (RRGGBB).
share_of() {
    convert "$1[$2]" -fill black +opaque "#$3" -fill white -opaque "#$3" -colorspace gray -format '%[fx:mean]' info:
}

# changed_pixels A B GEOM: how many pixels of GEOM differ between two shots.
changed_pixels() {
    compare -metric AE "$1[$3]" "$2[$3]" null: 2>&1 | awk '{ printf "%d\n", $1 }'
}

# greater X Y: X > Y for decimal numbers.
greater() {
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'
}

# single_colour FILE GEOM: GEOM holds one colour only.
single_colour() {
    [ "$(convert "$1[$2]" -format '%k' info:)" = 1 ]
}

# pixel FILE X Y: the colour of one pixel as hex.
pixel() {
    convert "$1[1x1+$2+$3]" -format '%[hex:p{0,0}]' info:
}

# text_blocks FILE GEOM [LIGHTNESS]: the runs of columns of GEOM that hold
# dark pixels (text: under LIGHTNESS, by default half of white), split where
# at least 8 blank columns lie between them. One line per block, "X0 X1 Y0
# Y1" in screen pixels, left to right.
text_blocks() {
    local x0 y0
    x0=${2#*+}; y0=${x0#*+}; x0=${x0%%+*}
    convert "$1[$2]" -colorspace gray -depth 8 -compress none pgm:- |
        awk -v ox="$x0" -v oy="$y0" -v lightness="${3:-0.5}" '
        # Plain PGM: magic, width, height, maximum, then the samples row by row.
        { for (i = 1; i <= NF; i++) tok[n++] = $i }
        END {
            w = tok[1]; h = tok[2]; max = tok[3]
            for (y = 0; y < h; y++)
                for (x = 0; x < w; x++)
                    if (tok[4 + y * w + x] < max * lightness) {
                        dark[x] = 1
                        if (!(x in top) || y < top[x]) top[x] = y
                        if (!(x in bottom) || y > bottom[x]) bottom[x] = y
                    }
            start = -1
            for (x = 0; x <= w; x++) {
                if (x < w && x in dark) {
                    if (start < 0) { start = x; y0 = top[x]; y1 = bottom[x] }
                    if (top[x] < y0) y0 = top[x]
                    if (bottom[x] > y1) y1 = bottom[x]
                    last = x
                } else if (start >= 0 && (x == w || x - last > 8)) {
                    print ox + start, ox + last, oy + y0, oy + y1
                    start = -1
                }
            }
        }'
}

# change_mask A B GEOM: which cells of a grid of 4 x 4 pixel squares over GEOM
# hold a pixel that differs between the two shots, as plain PGM (0 or 255).
change_mask() {
    convert "$1[$3]" "$2[$3]" -compose difference -composite -colorspace gray -threshold 0 \
        -scale 25% -threshold 0 -depth 8 -compress none pgm:-
}

# fresh_blobs OLD_MASK NEW_MASK MIN_CELLS: the number of connected regions of
# NEW_MASK of at least MIN_CELLS cells that neither overlap nor touch a region
# of OLD_MASK. A disc that keeps moving paints next to where it was, so its
# new paint always joins its earlier changes; a region on its own is paint that
# began somewhere else.
fresh_blobs() {
    awk -v min="$3" '
        function load(file, grid,    t, n, i) {
            n = 0
            while ((getline line < file) > 0) {
                k = split(line, f)
                for (i = 1; i <= k; i++) t[n++] = f[i]
            }
            close(file)
            w = t[1]; h = t[2]
            for (i = 0; i < w * h; i++) grid[i] = t[4 + i] > 0
        }
        BEGIN {
            load(ARGV[1], old); load(ARGV[2], new)
            found = 0
            for (start = 0; start < w * h; start++) {
                if (seen[start] || !(old[start] || new[start])) continue
                # Flood fill over both masks, eight neighbours.
                head = tail = 0; queue[tail++] = start; seen[start] = 1
                size = 0; touches_old = 0
                while (head < tail) {
                    c = queue[head++]; size++
                    if (old[c]) touches_old = 1
                    cx = c % w; cy = int(c / w)
                    for (dy = -1; dy <= 1; dy++) for (dx = -1; dx <= 1; dx++) {
                        nx = cx + dx; ny = cy + dy
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue
                        nc = ny * w + nx
                        if (!seen[nc] && (old[nc] || new[nc])) { seen[nc] = 1; queue[tail++] = nc }
                    }
                }
                if (!touches_old && size >= min) found++
            }
            print found
            exit
        }' "$1" "$2"
}

# first_changed_row A B GEOM: the first screen row of GEOM, from the top, in
# which more than half the pixels differ between the two shots; nothing when
# there is none.
first_changed_row() {
    local size=${3%%+*} y0=${3#*+}
    y0=${y0#*+}
    convert "$1[$3]" "$2[$3]" -compose difference -composite -colorspace gray -threshold 0 \
        -scale "1x${size#*x}!" -depth 8 -compress none pgm:- | awk -v oy="$y0" '
        { for (i = 1; i <= NF; i++) tok[n++] = $i }
        END {
            for (y = 0; y < tok[2]; y++)
                if (tok[4 + y] > tok[3] / 2) { print oy + y; exit }
        }'
}

# text_lines FILE GEOM: the rows of GEOM that hold dark pixels (text), grouped
# into lines where fewer than GAP (default 3) blank rows lie between them. One
# line per line of text, "Y0 Y1" in screen pixels, top to bottom.
text_lines() {
    local y0=${2#*+}
    y0=${y0#*+}
    convert "$1[$2]" -colorspace gray -depth 8 -compress none pgm:- | awk -v oy="$y0" -v gap="${3:-3}" '
        { for (i = 1; i <= NF; i++) tok[n++] = $i }
        END {
            w = tok[1]; h = tok[2]; max = tok[3]
            start = -1
            for (y = 0; y <= h; y++) {
                dark = 0
                if (y < h)
                    for (x = 0; x < w && !dark; x++)
                        if (tok[4 + y * w + x] < max / 2) dark = 1
                if (dark) {
                    if (start < 0) start = y
                    last = y
                } else if (start >= 0 && (y == h || y - last > gap)) {
                    print oy + start, oy + last
                    start = -1
                }
            }
        }'
}
