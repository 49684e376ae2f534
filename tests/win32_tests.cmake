# The Win32 layer's own checks (the picture control, its canvas and the
# timer) and the windows' (the main window and the splash as the system sees
# them, the rules they place and show themselves by), on the platform's
# windows and GDI. Included from tests/CMakeLists.txt on the win32 window
# system.

# tandril_window_suite(SUITE SCREEN): a suite that makes real windows. Under
# Wine they are shown on an X display, a virtual one of the suite's own of
# SCREEN (WIDTHxHEIGHTxDEPTH), with a Wine prefix of its own, since the
# shared one runs console programs without a display.
function(tandril_window_suite suite screen)
    if(TANDRIL_WINE_TESTS)
        target_link_options(${suite} PRIVATE -static)
        find_program(TANDRIL_XVFB_RUN xvfb-run REQUIRED)
        mark_as_advanced(TANDRIL_XVFB_RUN)
        add_test(NAME ${suite}
                 COMMAND ${TANDRIL_XVFB_RUN} -a -s "-screen 0 ${screen}"
                         env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-${suite} WINEDEBUG=-all
                             WINEDLLOVERRIDES=mscoree,mshtml=
                         ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${suite}> --gtest_color=no)
        set_tests_properties(${suite} PROPERTIES LABELS win32 TIMEOUT 300)
    else()
        tandril_gtest_suite(${suite} win32)
    endif()
endfunction()

add_executable(kit_win32_tests win32/paint_watch.h win32/pump_messages.h win32/test_image.cpp win32/test_timer.cpp)
target_link_libraries(kit_win32_tests PRIVATE tandril_kit GTest::gtest_main)
tandril_window_suite(kit_win32_tests 1280x1024x24)

# The windows' rules on the system's own text functions, and the windows
# themselves, with the program's resources (menu, icon). The screen, at
# 96 dpi, is lower than the main window's designed size, so that the window
# has to be fitted into it. One case starts Tandril.exe itself.
add_executable(ui_win32_tests win32/paint_watch.h win32/pump_messages.h win32/test_main_window.cpp
                              win32/test_ui_rules.cpp)
target_link_libraries(ui_win32_tests PRIVATE tandril_ui tandril_resources GTest::gtest_main)
# Forward slashes, which Windows takes too, and no backslash to escape.
target_compile_definitions(ui_win32_tests PRIVATE "TANDRIL_EXE=L\"$<TARGET_FILE:Tandril>\"")
add_dependencies(ui_win32_tests Tandril)
tandril_window_suite(ui_win32_tests 1024x700x24)
