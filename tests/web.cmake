# GoogleTest and node for the web build. Included from tests/CMakeLists.txt
# when the tests are built with Emscripten.
include(${CMAKE_CURRENT_SOURCE_DIR}/googletest_sources.cmake)
include(GoogleTest)

# The suites are node programs, run through the emulator the web preset
# names: node with its built-in fetch switched off, which would otherwise
# try to load the .wasm beside the script as a URL.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR
        "The web build's tests run under node: set CMAKE_CROSSCOMPILING_EMULATOR to "
        "\"node;--no-experimental-fetch\" (the web preset does), or configure with -DTANDRIL_BUILD_TESTS=OFF.")
endif()

# tandril_gtest_suite(SUITE LABEL [TIMEOUT seconds]): a GoogleTest
# executable as one ctest test per case, run under node. The runtime exits
# with main, so a failing case ends node with a failing status.
function(tandril_gtest_suite suite label)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT" "")
    set(timeout)
    if(arg_TIMEOUT)
        set(timeout TIMEOUT ${arg_TIMEOUT})
    endif()
    target_link_options(${suite} PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
    gtest_discover_tests(${suite} PROPERTIES ${timeout} LABELS ${label} DISCOVERY_TIMEOUT 60)
endfunction()
