# The built program in a real X server under a window manager, driven and read
# back as a user would. Included from tests/CMakeLists.txt when the app is
# built. The scripts start their own server, so no display is needed.
add_test(NAME e2e.session
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/session.sh
                 $<TARGET_FILE:tandril> ${CMAKE_BINARY_DIR}/e2e)
# Each runs its own X server, but they judge what a loaded machine shows in
# time: they run alone.
set_tests_properties(e2e.session PROPERTIES
    LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE REQUIRED_FILES $<TARGET_FILE:tandril>)

# The program through its window's life while the discs move: minimised and
# restored, About open across a minimise, maximised then started (the discs
# reach the whole larger area), made smaller then started.
add_test(NAME e2e.session_life
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/session_life.sh
                 $<TARGET_FILE:tandril> ${CMAKE_BINARY_DIR}/e2e)
set_tests_properties(e2e.session_life PROPERTIES
    LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE REQUIRED_FILES $<TARGET_FILE:tandril>)

# The same first frame on a 16-bit display as on a 24-bit one, through the
# benchmark build, whose scene is fixed and which stops after a given tick.
if(TARGET tandril_bench)
    add_test(NAME e2e.depths
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/depths.sh
                     $<TARGET_FILE:tandril_bench> ${CMAKE_BINARY_DIR}/e2e)
    set_tests_properties(e2e.depths PROPERTIES
        LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE REQUIRED_FILES $<TARGET_FILE:tandril_bench>)

    # On X11 with Qt's own scale: the scene's area is the drawing area that
    # shows, in device pixels, exactly.
    add_test(NAME e2e.scale_x11
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scale_x11.sh $<TARGET_FILE:tandril_bench>)
    set_tests_properties(e2e.scale_x11 PROPERTIES
        LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE REQUIRED_FILES $<TARGET_FILE:tandril_bench>)

    # Natively on Wayland, in a weston the test starts: the splash, the
    # maximised window, and the screen showing the program's own picture.
    add_test(NAME e2e.wayland
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wayland.sh
                     $<TARGET_FILE:tandril_bench> $<TARGET_FILE:refuse_memory> ${CMAKE_BINARY_DIR}/e2e)
    set_tests_properties(e2e.wayland PROPERTIES
        LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE REQUIRED_FILES $<TARGET_FILE:tandril_bench>)

    # On Wayland with a seat and two outputs scaled 1 and 2 (weston in Xvfb):
    # the program's first Start from the keyboard and from the menu; while
    # the discs move, a restore, a maximise, a minimise and the window back,
    # a drag to the output scaled 2 and a Start there that grows the
    # picture, then the picture whole on the screen; and the picture after a
    # drag to the other scale and back.
    add_test(NAME e2e.wayland_seat
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wayland_seat.sh
                     $<TARGET_FILE:tandril> $<TARGET_FILE:tandril_bench> ${CMAKE_BINARY_DIR}/e2e)
    set_tests_properties(e2e.wayland_seat PROPERTIES
        LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE
        REQUIRED_FILES "$<TARGET_FILE:tandril>;$<TARGET_FILE:tandril_bench>")

    # On a 3840 x 2160 screen scaled 1 and 2 (weston headless): the program
    # ticks on after its Start, its Wayland connection never overflowed by
    # the tiles' buffers.
    add_test(NAME e2e.wayland_large
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wayland_large.sh $<TARGET_FILE:tandril_bench>)
    set_tests_properties(e2e.wayland_large PROPERTIES
        LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE REQUIRED_FILES $<TARGET_FILE:tandril_bench>)
endif()

# The drawing suite's cases that need a real X server: MIT-SHM from either
# kind of memory, X errors after the attach and the fall back they cause.
add_test(NAME e2e.present_x11
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/present_x11.sh $<TARGET_FILE:draw_tests>)
set_tests_properties(e2e.present_x11 PROPERTIES
    LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 120 REQUIRED_FILES $<TARGET_FILE:draw_tests>)

# On GNOME's compositor with a seat (mutter nested in Xvfb): while the discs
# move, a restore, a maximise, a minimise and the window back; About open
# across Super+H; the close box.
add_test(NAME e2e.wayland_mutter
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wayland_mutter.sh $<TARGET_FILE:tandril> ${CMAKE_BINARY_DIR}/e2e)
set_tests_properties(e2e.wayland_mutter PROPERTIES
    LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE REQUIRED_FILES $<TARGET_FILE:tandril>)

# The drawing suite's Wayland cases: a tile of the picture alone, and the
# presenter through its window's life, against a real compositor (weston
# headless).
add_test(NAME e2e.present_wayland
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/present_wayland.sh $<TARGET_FILE:draw_tests>)
set_tests_properties(e2e.present_wayland PROPERTIES
    LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 120 REQUIRED_FILES $<TARGET_FILE:draw_tests>)

# On Wayland with a pointer (weston in a window of Xvfb): the title bars,
# the About box's close box, and the main window's close box ending the
# program properly. In the sanitised build it is the one real-window session,
# under a label of its own (that preset leaves e2e out), where the
# sanitizers judge the proper exit.
# Its leaks are allocated inside libwayland-client, which keeps no frame
# pointers: the slow unwinder finds the frames that name them.
set(tandril_session_env "")
if(TANDRIL_SANITIZE)
    set(tandril_session_label sanitized_session)
    set(tandril_session_env ${TANDRIL_SANITIZER_ENV} "ASAN_OPTIONS=set:fast_unwind_on_malloc=0")
else()
    set(tandril_session_label e2e)
endif()
add_test(NAME e2e.wayland_session
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wayland_session.sh $<TARGET_FILE:tandril>)
set_tests_properties(e2e.wayland_session PROPERTIES
    LABELS ${tandril_session_label} SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE
    ENVIRONMENT_MODIFICATION "${tandril_session_env}" REQUIRED_FILES $<TARGET_FILE:tandril>)

# The program's own window frame and its menu bar as a desktop user meets
# them: on weston and on GNOME's mutter with a seat (each in an Xvfb of its
# own, one output scaled 2), a GTK 4 window taking the focus away, the window
# menu asked for, the restored window within the output; Alt and F10 on the
# menu bar there and on X11.
foreach(mode weston mutter x11)
    add_test(NAME e2e.frames_${mode}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/frames.sh ${mode} $<TARGET_FILE:tandril> ${CMAKE_BINARY_DIR}/e2e)
    set_tests_properties(e2e.frames_${mode} PROPERTIES
        LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE REQUIRED_FILES $<TARGET_FILE:tandril>)
endforeach()
