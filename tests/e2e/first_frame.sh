# The benchmark build's first frame in a real X session, for the tests that
# hold it against another display or system (depths.sh, wine_frame.sh).
# Sourced, not run; sources xsession.sh and screen.sh itself.
#
#   start_first_frame PID SECONDS [WHERE]
#       waits SECONDS at most for the main window "Tandril" of process PID,
#       makes it active, shoots the screen before Start into XS_DIR/idle.ppm
#       and presses Enter; sets main and x y w h (the window's inside). WHERE,
#       such as "on the 16-bit display", ends the message when no window
#       comes. Fails through xsession.sh's fail.
source "$(dirname "${BASH_SOURCE[0]}")/../../harness/sessions/xsession.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../harness/sessions/screen.sh"

ff_main_up() {
    process_ended "$1" && fail "the program ended"
    main=$(window_named Tandril "$1")
}

start_first_frame() {
    wait_until "$2" "the main window" ff_main_up "$1" || fail "no main window${3:+ $3}"
    focus_window "$main" || fail "the main window does not take the focus"
    read -r x y w h < <(geometry "$main")
    # Before Start the window shows its background, which the picture then covers.
    shot "$XS_DIR/idle.ppm"
    xdotool key Return
}
