# The shared rasteriser's checks, with no window system: its shapes, cuts and
# byte orders, and every ellipse up to 130 x 130 against the platform's own
# pixels; the changed rectangles' list; and a grown picture's copy of the
# old one. Included from tests/CMakeLists.txt where the canvas is our own.
add_executable(raster_tests
    draw/pixel_picture.h
    draw/test_damage.cpp
    draw/test_ellipse_raster.cpp
    draw/test_ellipse_reference.cpp
    draw/test_pixel_copy.cpp
)
target_link_libraries(raster_tests PRIVATE tandril_raster GTest::gtest_main)
# The platform's own pixels for every ellipse up to 130 x 130, as packed by
# draw/reference/regenerate; unpacked afresh whenever the archive changes.
set(ELLIPSE_REFERENCE_ARCHIVE ${CMAKE_CURRENT_SOURCE_DIR}/draw/reference/ellipses.tar.xz)
set(ELLIPSE_REFERENCE_DIR ${CMAKE_CURRENT_BINARY_DIR}/ellipse_reference)
file(REMOVE_RECURSE ${ELLIPSE_REFERENCE_DIR})
file(ARCHIVE_EXTRACT INPUT ${ELLIPSE_REFERENCE_ARCHIVE} DESTINATION ${ELLIPSE_REFERENCE_DIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ELLIPSE_REFERENCE_ARCHIVE})
target_compile_definitions(raster_tests PRIVATE TANDRIL_ELLIPSE_REFERENCE="${ELLIPSE_REFERENCE_DIR}/ellipses.txt")
tandril_gtest_suite(raster_tests draw)
