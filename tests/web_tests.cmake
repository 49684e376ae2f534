# The web layer's own checks under node, with a fake page in place of the
# browser's (web/fake_page.cpp): the kit's tick clock, timers, frames and
# drawing area, and the windows' rules. Included from tests/CMakeLists.txt on
# the web window system.

# The canvas is our own here too: the shared rasteriser, as compiled to wasm,
# against the platform's pixels. Its reference data is read from the build
# tree, which node gives the suite as it is (NODERAWFS).
include(${CMAKE_CURRENT_SOURCE_DIR}/raster_tests.cmake)
target_link_options(raster_tests PRIVATE -sNODERAWFS=1)
add_library(web_fake_page STATIC web/fake_page.cpp web/fake_page.h)
target_link_libraries(web_fake_page PUBLIC tandril_kit)

add_executable(kit_web_tests
    web/test_frames.cpp
    web/test_image.cpp
    web/test_tick_clock.cpp
)
target_link_libraries(kit_web_tests PRIVATE tandril_kit web_fake_page GTest::gtest_main)
tandril_gtest_suite(kit_web_tests web)

add_executable(ui_web_tests web/test_main_window.cpp web/test_startup.cpp)
target_link_libraries(ui_web_tests PRIVATE tandril_ui web_fake_page GTest::gtest_main)
tandril_gtest_suite(ui_web_tests web)
