# The Windows program's real-window checks under Wine, run from the Linux
# build: they need a Windows build beside it (TANDRIL_WINDOWS_BUILD_DIR, by
# default build/windows) and, for the same-frame check, the Linux canvas.
set(TANDRIL_WINDOWS_BUILD_DIR ${PROJECT_SOURCE_DIR}/build/windows CACHE PATH
    "The Windows build whose Tandril.exe and tandril_bench.exe the Wine checks run")

# The first frame of the benchmark build's fixed scene, drawn by the Linux canvas.
add_executable(first_frame draw/first_frame.cpp)
target_link_libraries(first_frame PRIVATE tandril_draw tandril_kit tandril_sim)

add_test(NAME e2e.wine_session
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wine_session.sh
                 ${TANDRIL_WINDOWS_BUILD_DIR}/ui/Tandril.exe ${CMAKE_BINARY_DIR}/e2e-wine)
add_test(NAME e2e.wine_frame
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wine_frame.sh
                 ${TANDRIL_WINDOWS_BUILD_DIR}/bench/tandril_bench.exe $<TARGET_FILE:first_frame>
                 ${CMAKE_BINARY_DIR}/e2e-wine)
# At 150 % and 200 % too: one picture pixel to one screen pixel still.
foreach(dpi 144 192)
    add_test(NAME e2e.wine_frame_${dpi}dpi
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wine_frame.sh
                     ${TANDRIL_WINDOWS_BUILD_DIR}/bench/tandril_bench.exe $<TARGET_FILE:first_frame>
                     ${CMAKE_BINARY_DIR}/e2e-wine ${CMAKE_BINARY_DIR}/e2e-wine/wineprefix ${dpi})
    set_tests_properties(e2e.wine_frame_${dpi}dpi PROPERTIES
        REQUIRED_FILES ${TANDRIL_WINDOWS_BUILD_DIR}/bench/tandril_bench.exe)
endforeach()
set_tests_properties(e2e.wine_session e2e.wine_frame e2e.wine_frame_144dpi e2e.wine_frame_192dpi PROPERTIES
    LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE)
set_tests_properties(e2e.wine_session PROPERTIES REQUIRED_FILES ${TANDRIL_WINDOWS_BUILD_DIR}/ui/Tandril.exe)
set_tests_properties(e2e.wine_frame PROPERTIES REQUIRED_FILES ${TANDRIL_WINDOWS_BUILD_DIR}/bench/tandril_bench.exe)
