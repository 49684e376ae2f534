# GoogleTest built from its sources (Debian's package `googletest`) with the
# same compiler as the suites, for cross-builds that have no prebuilt
# GoogleTest of their own (Windows, WebAssembly). Included by windows.cmake
# and web.cmake.
set(TANDRIL_GOOGLETEST_SOURCE_DIR /usr/src/googletest/googletest
    CACHE PATH "GoogleTest's sources (the folder holding googletest's own CMakeLists.txt)")
if(NOT EXISTS ${TANDRIL_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR
        "GoogleTest's sources are not in ${TANDRIL_GOOGLETEST_SOURCE_DIR}: install the Debian package "
        "googletest, or set TANDRIL_GOOGLETEST_SOURCE_DIR to a copy of them.")
endif()
# Ours to link into the suites, never part of what is installed or packaged.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Neither target has POSIX threads to offer GoogleTest: Windows has its own,
# and the web build is single-threaded.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${TANDRIL_GOOGLETEST_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
