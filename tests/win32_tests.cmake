# The Win32 layer's own checks: the picture control, its canvas and the
# timer, on the platform's windows and GDI. Included from
# tests/CMakeLists.txt on the win32 window system.
add_executable(kit_win32_tests win32/test_image.cpp win32/test_timer.cpp)
target_link_libraries(kit_win32_tests PRIVATE tandril_kit GTest::gtest_main)
if(TANDRIL_WINE_TESTS)
    # They make real windows, which Wine shows on an X display: a virtual one
    # of their own, and a prefix of their own, since the shared one runs
    # console programs without a display.
    target_link_options(kit_win32_tests PRIVATE -static)
    find_program(TANDRIL_XVFB_RUN xvfb-run REQUIRED)
    mark_as_advanced(TANDRIL_XVFB_RUN)
    add_test(NAME kit_win32_tests
             COMMAND ${TANDRIL_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                     env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-windows WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kit_win32_tests> --gtest_color=no)
    set_tests_properties(kit_win32_tests PROPERTIES LABELS win32 TIMEOUT 300)
else()
    tandril_gtest_suite(kit_win32_tests win32)
endif()

# The windows' rules on the system's own text functions: the title with its
# lower-casing, the shared texts in UTF-16, the centring. No display needed.
add_executable(ui_win32_tests win32/test_ui_rules.cpp)
target_link_libraries(ui_win32_tests PRIVATE tandril_ui GTest::gtest_main)
tandril_gtest_suite(ui_win32_tests win32)
