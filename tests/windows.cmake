# GoogleTest and Wine for the Windows build. Included from tests/CMakeLists.txt
# when the tests are built for Windows.

include(${CMAKE_CURRENT_SOURCE_DIR}/googletest_sources.cmake)

# Where the suites run: under Wine when cross-built (the toolchain file sets
# Wine's loader as CMake's emulator), directly on Windows itself.
set(TANDRIL_WINE_TESTS OFF)
if(CMAKE_CROSSCOMPILING)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        message(FATAL_ERROR
            "Cross-built Windows tests run under Wine, but no wine64 was found (Debian package wine64). "
            "Install it, or configure with -DTANDRIL_BUILD_TESTS=OFF.")
    endif()
    set(TANDRIL_WINE_TESTS ON)
    get_filename_component(tandril_wine_dir ${CMAKE_CROSSCOMPILING_EMULATOR} DIRECTORY)
    find_program(TANDRIL_WINESERVER NAMES wineserver64 wineserver HINTS ${tandril_wine_dir} REQUIRED
                 NO_CMAKE_FIND_ROOT_PATH)
    mark_as_advanced(TANDRIL_WINESERVER)

    # One Wine prefix in the build tree for the suites, and one wineserver
    # kept alive across the run: a new prefix takes 20-30 s to set up and
    # every Wine start without a running server 1-3 s. The fixture sets the
    # prefix up (once per build tree) and starts the server; the cleanup stops
    # it. Any test of a console program under Wine can share them: FIXTURES_REQUIRED
    # wine and ENVIRONMENT_MODIFICATION TANDRIL_WINE_ENV, as the suites below.
    set(TANDRIL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
    # Quiet, no offers to download Mono or Gecko, and no window on whatever
    # display the tests were started from: the suites are console programs.
    set(TANDRIL_WINE_ENV
        "WINEPREFIX=set:${TANDRIL_WINE_PREFIX}"
        "WINEDEBUG=set:-all"
        "WINEDLLOVERRIDES=set:mscoree,mshtml="
        "DISPLAY=unset:"
        "WAYLAND_DISPLAY=unset:")
    set(tandril_wine_server_script ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_server.sh)
    add_test(NAME wine.start
             COMMAND bash ${tandril_wine_server_script} start ${CMAKE_CROSSCOMPILING_EMULATOR} ${TANDRIL_WINESERVER})
    add_test(NAME wine.stop
             COMMAND bash ${tandril_wine_server_script} stop ${CMAKE_CROSSCOMPILING_EMULATOR} ${TANDRIL_WINESERVER})
    set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
    set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
    set_tests_properties(wine.start wine.stop PROPERTIES
        ENVIRONMENT_MODIFICATION "${TANDRIL_WINE_ENV}" LABELS wine)
endif()

# tandril_gtest_suite(SUITE LABEL [TIMEOUT seconds]): one test per
# GoogleTest executable, run whole. Listing the cases would cost a Wine start
# per case, several seconds each; the suite's own output names any that fail.
function(tandril_gtest_suite suite label)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT" "")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    # Nothing of MinGW's run time beside it: the suites run as they are.
    target_link_options(${suite} PRIVATE -static)
    add_test(NAME ${suite} COMMAND ${suite} --gtest_color=no)
    set_tests_properties(${suite} PROPERTIES LABELS ${label} TIMEOUT ${arg_TIMEOUT})
    if(TANDRIL_WINE_TESTS)
        set_tests_properties(${suite} PROPERTIES
            FIXTURES_REQUIRED wine ENVIRONMENT_MODIFICATION "${TANDRIL_WINE_ENV}")
    endif()
endfunction()
