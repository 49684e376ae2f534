# What a user meets of Tandril in a real X server under a window manager,
# alike for the Linux program (session.sh) and the Windows one under Wine
# (wine_session.sh): the splash, the maximised main window and its menu bar,
# the picture after Enter, boxes over the main window, and closing it. Each
# step fails the script with a clear message. Sourced, not run; sources
# xsession.sh and screen.sh itself.
#
# The script sets out (its output folder), and launched (now_ms) and app
# (the program's id) as it starts the program; a step sets the names it
# lists, for the steps and checks after it.
#
#   session_begin            X server and window manager up, a failure leaves
#                            the screen in out/failure.png; wa_x wa_y wa_w wa_h
#   step WHAT                announces the next part of the story
#   app_ended / app_alive    whether the program has ended / fails if it has
#   activate ID              makes a window the active one, or fails
#   splash_first SECONDS     the splash "Form3" is the first window, 600x600,
#                            centred; the program is left held stopped;
#                            splash splash_seen sx sy sw sh
#   splash_up                for wait_until: the splash is mapped; holds the
#                            program stopped; splash
#   splash_frameless         the splash has no window manager's frame
#   splash_shows_logo        a black logo on white, then lets the program
#                            run on; XS_DIR/splash.ppm, white dark
#   main_maximised           the splash goes and the main window "Tandril"
#                            comes up maximised; main mx my mw mh frame
#   maximised / restored     for wait_until: the main window's state
#   toggle_maximised         a double click on the main window's title bar
#   menu_bar STRIP_HEIGHT    two entries in the top STRIP_HEIGHT rows of the
#                            main window and its background alone below;
#                            XS_DIR/idle.ppm, entries start_x0 start_x1
#                            start_y0 start_y1 about_x0 about_x1 about_y0
#                            about_y1 below background
#   enter_starts_picture     Enter brings up the picture; XS_DIR/p1.ppm,
#                            picture_top pic
#   trails_accumulate        coloured trails cover the picture, the white
#                            shrinks; XS_DIR/p3.ppm
#   resize_client W H        the main window's inside made W x H, as dragging
#                            its border would
#   box_of_main ID WHAT      the box belongs to the main window and is centred
#                            in the work area; bx by bw bh
#   animation_behind_box SHOT WHAT  the picture left of the box WHAT changes
#                            after SHOT
#   window_gone ID           for wait_until: the window is no longer shown
#   close_box ID KEY WHAT    KEY on the box closes it
#   close_main_window        Alt+F4 on the main window ends the program, with
#                            status 0
source "$(dirname "${BASH_SOURCE[0]}")/../../harness/sessions/xsession.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../harness/sessions/screen.sh"

session_begin() {
    xsession_start 1920x1080x24
    XS_FAILURE_SHOT=$out/failure.png
    read -r wa_x wa_y wa_w wa_h < <(work_area)
}

step() { echo "-- $*"; }

# Our child stays a zombie until reaped, so its state tells, not its id.
app_ended() { process_ended "$app"; }
app_alive() { app_ended && fail "the program ended unexpectedly"; return 0; }

activate() { focus_window "$1" || fail "window $1 does not take the focus"; }

# The splash is up for a second only, less than a loaded machine may take to
# read it back: the program is held stopped while it is looked at, and let
# run a few milliseconds at a time should it not have drawn it yet.
splash_up() {
    app_alive
    splash=$(window_named Form3 "$app") || return 1
    kill -STOP "$app"
}

splash_first() {
    wait_until "$1" "the splash" splash_up || fail "no window \"Form3\" was mapped"
    splash_seen=$(now_ms)
    if window_named Tandril "$app" >/dev/null; then
        fail "the main window is mapped while the splash is up"
    fi
    read -r sx sy sw sh < <(geometry "$splash")
    [ "${sw}x$sh" = 600x600 ] || fail "the splash is ${sw}x$sh, not 600x600"
    local cx=$((wa_x + (wa_w - 600) / 2)) cy=$((wa_y + (wa_h - 600) / 2))
    [ "$sx,$sy" = "$cx,$cy" ] || fail "the splash is at $sx,$sy, not centred in the work area at $cx,$cy"
}

splash_frameless() {
    local frame
    frame=$(cardinals "$splash" _NET_FRAME_EXTENTS)
    [ -z "$frame" ] || [ "$frame" = "0 0 0 0" ] || fail "the splash has a frame: $frame"
}

ss_splash_painted() {
    shot "$XS_DIR/splash.ppm"
    is_viewable "$splash" || fail "the splash went away before its picture could be read"
    white=$(white_share "$XS_DIR/splash.ppm" "$1")
    dark=$(dark_share "$XS_DIR/splash.ppm" "$1")
    # Mostly white ground, with a black logo on it.
    greater "$white" 0.6 && greater "$dark" 0.01 && return 0
    kill -CONT "$app"
    sleep 0.005
    kill -STOP "$app"
    return 1
}

splash_shows_logo() {
    wait_until 10 "the splash to show its picture" ss_splash_painted "600x600+$sx+$sy" \
        || fail "the splash shows no black logo on white ($white white, $dark dark)"
    held=$(($(now_ms) - splash_seen))
    kill -CONT "$app"
    echo "splash ${sw}x$sh at $sx,$sy: $white white, $dark dark"
}

ss_main_up() {
    app_alive
    main=$(window_named Tandril "$app") || return 1
    # Asked after the main window: if the splash is still up now, both were.
    if is_viewable "$splash"; then
        fail "the splash is still mapped after the main window came up"
    fi
}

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
restored() { ! maximised; }

main_maximised() {
    wait_until 30 "the main window" ss_main_up || fail "no window \"Tandril\" was mapped"
    local main_seen
    main_seen=$(now_ms)
    echo "splash seen $((splash_seen - launched)) ms after launch, main window $((main_seen - launched)) ms" \
         "(the program was held for $held ms of that while the splash was read)"
    wait_until 10 "the main window to be maximised" maximised \
        || fail "the main window is not maximised: $state; ${mw}x$mh at $mx,$my, frame $frame," \
                "work area ${wa_w}x$wa_h at $wa_x,$wa_y"
    echo "main window ${mw}x$mh at $mx,$my, frame $frame"
}

# The title bar's double click is the window manager's maximise switch.
toggle_maximised() {
    local x y w h title_height
    read -r x y w h < <(geometry "$main")
    title_height=$(cardinals "$main" _NET_FRAME_EXTENTS | awk '{ print $3 }')
    xdotool mousemove --sync $((x + w / 2)) $((y - title_height / 2)) click --repeat 2 --delay 80 1
}

ss_sized() {
    read -r _ _ ss_w ss_h < <(geometry "$main")
    [ "$ss_w" -eq "$1" ] && [ "$ss_h" -eq "$2" ]
}

resize_client() {
    # Whether the window took the size is what the wait below tells.
    xdotool windowsize "$main" "$1" "$2" >/dev/null 2>&1 || true
    wait_until 10 "the window to be ${1}x$2" ss_sized "$1" "$2" || fail "the window stays ${ss_w}x$ss_h, not ${1}x$2"
}

ss_menu_drawn() {
    shot "$XS_DIR/idle.ppm"
    mapfile -t entries < <(text_blocks "$XS_DIR/idle.ppm" "$1")
    [ ${#entries[@]} -ge 2 ]
}

# The menu bar is the text along the top of the window; below it, before any
# Start, lies nothing but the window's background.
menu_bar() {
    below="${mw}x$((mh - 40))+$mx+$((my + 40))"
    wait_until 10 "the menu bar to be drawn" ss_menu_drawn "${mw}x$1+$mx+$my" \
        || fail "no menu bar with two entries at the top of the main window, only: ${entries[*]}"
    [ ${#entries[@]} -eq 2 ] || fail "the menu bar should hold two entries, it shows ${#entries[@]}: ${entries[*]}"
    read -r start_x0 start_x1 start_y0 start_y1 <<<"${entries[0]}"
    read -r about_x0 about_x1 about_y0 about_y1 <<<"${entries[1]}"
    single_colour "$XS_DIR/idle.ppm" "$below" || fail "before Start the window shows more than its background"
    background=$(pixel "$XS_DIR/idle.ppm" $((mx + mw / 2)) $((my + mh / 2)))
    [ "$background" != FFFFFF ] || fail "the window background is white, so the picture cannot be told from it"
    echo "menu bar entries: \"Start\" at x $start_x0-$start_x1, \"About\" at x $about_x0-$about_x1;" \
         "background #$background"
}

ss_picture_up() {
    app_alive
    shot "$XS_DIR/p1.ppm"
    greater "$(white_share "$XS_DIR/p1.ppm" "$below")" 0.01
}

enter_starts_picture() {
    activate "$main"
    xdotool key Return
    wait_until 20 "the white picture after Enter" ss_picture_up || fail "Enter brought up no picture"
    # The picture begins where the shot after Enter stops matching the idle one.
    picture_top=$(first_changed_row "$XS_DIR/idle.ppm" "$XS_DIR/p1.ppm" "${mw}x$mh+$mx+$my")
    [ -n "$picture_top" ] || fail "the picture does not cover the window"
    pic="${mw}x$((my + mh - picture_top))+$mx+$picture_top"
}

ss_colourful() {
    app_alive
    shot "$XS_DIR/p3.ppm"
    colour_now=$(colour_share "$XS_DIR/p3.ppm" "$pic")
    greater "$colour_now" 0.3
}

trails_accumulate() {
    local colour_first white_first white_now
    colour_first=$(colour_share "$XS_DIR/p1.ppm" "$pic")
    white_first=$(white_share "$XS_DIR/p1.ppm" "$pic")
    wait_until 60 "coloured trails to cover the picture" ss_colourful \
        || fail "the coloured share of the picture stays at $colour_now (first frame: $colour_first)"
    white_now=$(white_share "$XS_DIR/p3.ppm" "$pic")
    greater "$white_first" "$white_now" || fail "the white share did not shrink ($white_first, then $white_now)"
    echo "coloured share $colour_first at first, $colour_now later; white share $white_first, then $white_now"
}

box_of_main() {
    local owner off_x off_y
    owner=$(xprop -id "$1" -notype WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
    [ -n "$owner" ] && [ $((owner)) -eq "$main" ] || fail "$2 does not belong to the main window"
    read -r bx by bw bh < <(geometry "$1")
    # Centred over the work area, give or take the frame around it.
    off_x=$((bx + bw / 2 - (wa_x + wa_w / 2)))
    off_y=$((by + bh / 2 - (wa_y + wa_h / 2)))
    [ ${off_x#-} -le 30 ] && [ ${off_y#-} -le 30 ] \
        || fail "$2 (${bw}x$bh at $bx,$by) is not centred in the work area"
}

ss_changed_since() {
    shot "$XS_DIR/behind.ppm"
    [ "$(changed_pixels "$1" "$XS_DIR/behind.ppm" "$2")" -gt 0 ]
}

# The ticks go on behind a box: the picture left of it keeps changing.
animation_behind_box() {
    local left="$((bx - mx))x$((my + mh - picture_top))+$mx+$picture_top"
    wait_until 10 "the picture to change behind the box" ss_changed_since "$1" "$left" \
        || fail "the animation stops while $2 is open"
}

window_gone() { app_alive; ! is_viewable "$1"; }

close_box() {
    activate "$1"
    xdotool key "$2"
    wait_until 10 "$3 to close" window_gone "$1" || fail "$2 does not close $3"
}

close_main_window() {
    local status=0
    activate "$main"
    # Alt+F4 is the window manager's close key: it asks the window to close.
    xdotool key alt+F4
    wait_until 20 "the program to end" app_ended || fail "the program still runs after Alt+F4 on its main window"
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# ---------------------------------------------------------------------------
# A window's life while the discs move, for session_life.sh and
# wine_session.sh. Each step drives the window through the window manager and
# the program through its keys, then judges the screen.
#
#   life_first_start         the main window restored, made 800 x 600, moved
#                            near the work area's corner, and Enter: the
#                            first picture is made that small;
#                            life_top (rows above the picture inside the
#                            window), first_w first_h (the first picture)
#   life_area                the picture's rectangle in the window as it is
#                            now; area
#   life_whole_and_moving WHAT  the area shows no background and changes
#   life_minimise_restore WHAT  minimised through the window manager, then
#                            activated again; the picture is back and moving
#   life_about_across_minimise COMMAND...  About opened by COMMAND (a click
#                            or keys), the main window minimised and
#                            restored with the box open; the box is back,
#                            Escape closes it, the animation goes on
#   life_grow_then_start     maximised: until a Start the first picture stays
#                            as it was with the background beside it; after
#                            Enter the discs reach the strips right of and
#                            below the first picture
#   life_shrink_then_start   restored and made 780 x 580, Enter: the picture
#                            covers the smaller window and goes on

ls_iconic() { app_alive; ! is_viewable "$main"; }
ls_back() { app_alive; xs_is_active "$main" && is_viewable "$main"; }

# ls_settled: the main window stands still, wholly on the screen (openbox
# animates a window back from its icon: it is viewable before it is there).
ls_settled() {
    local before after x y w h screen_w screen_h
    before=$(geometry "$main")
    sleep 0.2
    after=$(geometry "$main")
    [ "$before" = "$after" ] || return 1
    read -r x y w h <<<"$after"
    read -r screen_w screen_h < <(xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }')
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_w" ] && [ $((y + h)) -le "$screen_h" ]
}

life_area() {
    local x y w h
    wait_until 10 "the window to settle on the screen" ls_settled || fail "the window does not settle on the screen"
    read -r x y w h < <(geometry "$main")
    area="${w}x$((h - life_top))+$x+$((y + life_top))"
}

ls_first_picture() {
    app_alive
    shot "$XS_DIR/life1.ppm"
    greater "$(white_share "$XS_DIR/life1.ppm" "$1")" 0.3
}

life_first_start() {
    local x y w h top
    activate "$main"
    if maximised; then
        toggle_maximised
        wait_until 10 "the window to be restored" restored || fail "a double click on the title bar does not restore it"
    fi
    xdotool windowmove --sync "$main" $((wa_x + 10)) $((wa_y + 40)) >/dev/null 2>&1 || true
    resize_client 800 600
    read -r x y w h < <(geometry "$main")
    activate "$main"
    shot "$XS_DIR/life0.ppm"
    xdotool key Return
    # Below the menu bar, whatever its height.
    wait_until 20 "the first picture" ls_first_picture "${w}x$((h - 40))+$x+$((y + 40))" \
        || fail "Enter in the 800 x 600 window brought up no picture"
    top=$(first_changed_row "$XS_DIR/life0.ppm" "$XS_DIR/life1.ppm" "${w}x$h+$x+$y")
    [ -n "$top" ] || fail "the picture does not show in the window"
    life_top=$((top - y))
    first_w=$w
    first_h=$((h - life_top))
    echo "the first picture: ${first_w}x$first_h, from row $life_top of the window"
}

ls_no_background() {
    app_alive
    shot "$XS_DIR/life_whole.ppm"
    life_background=$(share_of "$XS_DIR/life_whole.ppm" "$1" "$background")
    ! greater "$life_background" 0
}

ls_moved() {
    app_alive
    shot "$XS_DIR/life_b.ppm"
    [ "$(changed_pixels "$XS_DIR/life_a.ppm" "$XS_DIR/life_b.ppm" "$1")" -gt 0 ]
}

life_whole_and_moving() {
    life_area
    wait_until 20 "the whole picture" ls_no_background "$area" \
        || fail "$1: $life_background of the area ($area) shows the background, not the picture"
    shot "$XS_DIR/life_a.ppm"
    wait_until 10 "the picture to change" ls_moved "$area" || fail "$1: the picture stands still"
}

life_minimise_restore() {
    xdotool windowminimize "$main"
    wait_until 10 "the window to be minimised" ls_iconic || fail "$1: the window does not minimise"
    sleep 0.5
    app_alive
    wait_until 10 "the window to come back" ls_back || fail "$1: the window does not come back when activated"
    life_whole_and_moving "$1"
    echo "$1: the window came back with its picture, still moving"
}

ls_box() {
    local id
    app_alive
    for id in $(xdotool search --all --onlyvisible --pid "$app" 2>/dev/null); do
        [ "$id" != "$main" ] || continue
        owner=$(xprop -id "$id" -notype WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*' || true)
        if [ -n "$owner" ] && [ $((owner)) -eq "$main" ]; then
            life_box=$id
            return 0
        fi
    done
    return 1
}

life_about_across_minimise() {
    activate "$main"
    "$@"
    wait_until 20 "the About box" ls_box || fail "$* opened no box"
    xdotool windowminimize "$main"
    wait_until 10 "the window to be minimised" ls_iconic || fail "with the About box open the window does not minimise"
    sleep 0.5
    app_alive
    xdotool windowactivate "$main" >/dev/null 2>&1 || true
    wait_until 10 "the window to come back" is_viewable "$main" || fail "the window does not come back with the About box"
    wait_until 10 "the About box to come back" is_viewable "$life_box" || fail "the About box did not come back"
    close_box "$life_box" Escape "the About box"
    is_viewable "$main" || fail "the main window went away with the About box"
    activate "$main"
    life_whole_and_moving "About open across a minimise"
    echo "About open across a minimise: both came back, Escape closed the box, the picture moves on"
}

ls_strips_drawn() {
    app_alive
    shot "$XS_DIR/life_grown.ppm"
    right_colour=$(colour_share "$XS_DIR/life_grown.ppm" "$right_strip")
    below_colour=$(colour_share "$XS_DIR/life_grown.ppm" "$below_strip")
    right_background=$(share_of "$XS_DIR/life_grown.ppm" "$right_strip" "$background")
    below_background=$(share_of "$XS_DIR/life_grown.ppm" "$below_strip" "$background")
    greater "$right_colour" 0.02 && greater "$below_colour" 0.02 \
        && ! greater "$right_background" 0 && ! greater "$below_background" 0
}

# ls_peak: the program's peak resident memory so far, in KiB.
ls_peak() { awk '/^VmHWM:/ { print $2 }' "/proc/$app/status"; }

life_grow_then_start() {
    local x y w h peak_before
    peak_before=$(ls_peak)
    activate "$main"
    toggle_maximised
    wait_until 10 "the window to be maximised" maximised || fail "a double click on the title bar does not maximise it"
    read -r x y w h < <(geometry "$main")
    right_strip="$((w - first_w))x$((h - life_top))+$((x + first_w))+$((y + life_top))"
    below_strip="${first_w}x$((h - life_top - first_h))+$x+$((y + life_top + first_h))"
    # Until a Start the picture keeps its size: the background beside it.
    sleep 0.5
    shot "$XS_DIR/life_maximised.ppm"
    single_colour "$XS_DIR/life_maximised.ppm" "$right_strip" \
        || fail "maximised before a Start, the area right of the first picture shows more than the background"
    activate "$main"
    xdotool key Return
    wait_until 30 "discs right of and below the first picture" ls_strips_drawn \
        || fail "a Start in the maximised window leaves the area beyond the first picture undrawn:" \
                "right of it $right_background background, $right_colour coloured;" \
                "below it $below_background background, $below_colour coloured"
    echo "after a Start in the maximised window the discs reach beyond the first picture:" \
         "right of it $right_colour coloured, below it $below_colour coloured, no background"
    life_whole_and_moving "maximised and started"
    echo "peak memory (VmHWM): $peak_before KiB with the first picture, $(ls_peak) KiB after the picture grew" \
         "to ${w}x$((h - life_top))"
}

life_shrink_then_start() {
    activate "$main"
    toggle_maximised
    wait_until 10 "the window to be restored" restored || fail "a double click on the title bar does not restore it"
    resize_client 780 580
    activate "$main"
    xdotool key Return
    life_whole_and_moving "restored to 780 x 580 and started"
    # A Start refused as too small would have put up its box by now.
    ! ls_box || fail "the Start in the 780 x 580 window was refused"
    echo "restored to 780 x 580 and started: the picture covers the window and moves"
}
