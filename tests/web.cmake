# GoogleTest and node for the web build. Included from tests/CMakeLists.txt
# when the tests are built with Emscripten.
include(${CMAKE_CURRENT_SOURCE_DIR}/googletest_sources.cmake)

# The suites are node programs, run through the emulator the web preset
# names: node with its built-in fetch switched off, which would otherwise
# try to load the .wasm beside the script as a URL.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR
        "The web build's tests run under node: set CMAKE_CROSSCOMPILING_EMULATOR to "
        "\"node;--no-experimental-fetch\" (the web preset does), or configure with -DTANDRIL_BUILD_TESTS=OFF.")
endif()

# Each suite is a node program that ends the runtime with main, so a
# failing case ends node with a failing status. Starting node takes a while
# on a loaded machine: the listing of the cases gets longer than the default.
set(TANDRIL_GTEST_LINK_OPTIONS -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
set(TANDRIL_GTEST_DISCOVERY_TIMEOUT 60)
