# The Win32 layer's own checks: the picture control, its canvas and the
# timer, on the platform's windows and GDI. They make windows and a message
# box, so under Wine they need an X display (Xvfb) as the real-window tests
# do. Included from tests/CMakeLists.txt on the win32 window system.
add_executable(kit_win32_tests win32/test_image.cpp win32/test_timer.cpp)
target_link_libraries(kit_win32_tests PRIVATE tandril_kit GTest::gtest_main)
target_link_options(kit_win32_tests PRIVATE -static)
gtest_discover_tests(kit_win32_tests PROPERTIES LABELS win32 TIMEOUT 120)

# The windows' rules on the system's own text functions: the title with its
# lower-casing, the shared texts in UTF-16, the centring. No display needed.
add_executable(ui_win32_tests win32/test_ui_rules.cpp)
target_link_libraries(ui_win32_tests PRIVATE tandril_ui GTest::gtest_main)
target_link_options(ui_win32_tests PRIVATE -static)
gtest_discover_tests(ui_win32_tests PROPERTIES LABELS win32)
