# Tests of the Qt side; included from tests/CMakeLists.txt when the app is built.
find_package(Qt6 REQUIRED COMPONENTS Test)

set(TANDRIL_HEADLESS "QT_QPA_PLATFORM=offscreen")

# Runs a process, or a program, where memfds (and unnamed files) are refused.
add_library(tandril_refuse_memory STATIC support/refuse_memory.cpp support/refuse_memory.h)
target_include_directories(tandril_refuse_memory PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
add_executable(refuse_memory support/refuse_memory_main.cpp)
target_link_libraries(refuse_memory PRIVATE tandril_refuse_memory)

# Waiting on a condition while events are handled, with GoogleTest's
# failure when it never comes.
add_library(tandril_wait_until INTERFACE)
target_sources(tandril_wait_until INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/support/wait_until.h)
target_include_directories(tandril_wait_until INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(tandril_wait_until INTERFACE Qt6::Test GTest::gtest)

# Frame drawing: the canvas, the drawing area and DrawScene.
add_executable(draw_tests
    qt_main.cpp
    draw/surface_checks.h
    draw/test_canvas.cpp
    draw/test_canvas_formats.cpp
    draw/test_buffer_damage.cpp
    draw/test_presenter.cpp
    draw/test_present_xcb.cpp
    draw/test_screen_scale.cpp
    draw/test_draw_scene.cpp
    draw/test_image.cpp
    draw/test_shared_memory.cpp
    draw/test_wayland_presenter.cpp
    draw/test_wayland_tile.cpp
    draw/test_tile_memory.cpp
)
target_link_libraries(draw_tests PRIVATE tandril_draw tandril_kit tandril_raster tandril_refuse_memory Qt6::Test Qt6::GuiPrivate
                      GTest::gtest PkgConfig::TANDRIL_XCB_SHM PkgConfig::TANDRIL_WAYLAND)
# The cases that need an X server, a Wayland compositor or two screens run
# apart, below and in e2e.
gtest_discover_tests(draw_tests TEST_FILTER "-*OnX11*:*InCompositor*:AnotherScale.*"
                     PROPERTIES ENVIRONMENT "${TANDRIL_HEADLESS}" LABELS draw)
# The drawing area's sizes, display and repaints once more at other device
# pixel ratios, on a screen whose size they do not divide (the Wayland
# output's own scale, which Qt's adds to, is tried in e2e/wayland.sh).
set(TANDRIL_ODD_SCREEN "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/odd_screen.json")
foreach(ratio 2 1.5)
    add_test(NAME draw_tests.DrawingArea.at_ratio_${ratio} COMMAND draw_tests --gtest_filter=*DrawingArea*)
    set_tests_properties(draw_tests.DrawingArea.at_ratio_${ratio} PROPERTIES
        ENVIRONMENT "${TANDRIL_ODD_SCREEN};QT_SCALE_FACTOR=${ratio}"
        ENVIRONMENT_MODIFICATION "${TANDRIL_SANITIZER_ENV}" LABELS draw)
endforeach()

# A window moved to a screen of another scale: two offscreen screens, the
# second at twice the first's device-pixel ratio.
set(TANDRIL_TWO_SCREENS "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/two_screens.json")
add_test(NAME draw_tests.AnotherScale COMMAND draw_tests --gtest_filter=AnotherScale*)
set_tests_properties(draw_tests.AnotherScale PROPERTIES
    ENVIRONMENT "${TANDRIL_TWO_SCREENS}" ENVIRONMENT_MODIFICATION "${TANDRIL_SANITIZER_ENV}" LABELS draw)

# The windows: main window, About box, splash and start-up, timers.
add_executable(ui_tests
    qt_main.cpp
    ui/window_fixture.h
    ui/test_main_window.cpp
    ui/test_about.cpp
    ui/test_display_check.cpp
    ui/test_startup.cpp
    ui/test_timer.cpp
    ui/test_window_frame.cpp
)
target_link_libraries(ui_tests PRIVATE tandril_ui tandril_resources tandril_wait_until Qt6::Test GTest::gtest)
# On a screen as large as a desktop's, which holds the main window at its
# designed size when restored (the offscreen platform's own is 800 x 600).
gtest_discover_tests(ui_tests TEST_FILTER "-*AnotherScale*:*SmallScreen*"
                     PROPERTIES ENVIRONMENT
                         "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/ui/desktop_screen.json"
                     LABELS ui TIMEOUT 120)
add_test(NAME ui_tests.AnotherScale COMMAND ui_tests --gtest_filter=*AnotherScale*)
set_tests_properties(ui_tests.AnotherScale PROPERTIES
    ENVIRONMENT "${TANDRIL_TWO_SCREENS}" ENVIRONMENT_MODIFICATION "${TANDRIL_SANITIZER_ENV}" LABELS ui TIMEOUT 120)
# A screen smaller than the restored window as designed.
add_test(NAME ui_tests.SmallScreen COMMAND ui_tests --gtest_filter=*SmallScreen*)
set_tests_properties(ui_tests.SmallScreen PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/ui/small_screen.json"
    ENVIRONMENT_MODIFICATION "${TANDRIL_SANITIZER_ENV}" LABELS ui TIMEOUT 120)

# Started without any display, the programs explain in one line and exit with
# status 1 rather than abort inside the toolkit, the benchmark build
# (harness/) too.
set(tandril_programs tandril)
if(TARGET tandril_bench)
    list(APPEND tandril_programs tandril_bench)
endif()
foreach(program IN LISTS tandril_programs)
    add_test(NAME ui.no_display.${program}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/ui/no_display.sh $<TARGET_FILE:${program}>)
    set_tests_properties(ui.no_display.${program} PROPERTIES
        LABELS ui TIMEOUT 60 REQUIRED_FILES $<TARGET_FILE:${program}>)
endforeach()
