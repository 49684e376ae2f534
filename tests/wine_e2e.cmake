# The Windows program's real-window checks under Wine, in an X server with a
# window manager of their own. Included from tests/CMakeLists.txt when the
# Windows build's tests run under Wine; the same-frame checks compare with the
# Linux program's picture, drawn by the build machine's own first_frame tool
# (host_tools.cmake).
set(tandril_wine_e2e_out ${CMAKE_BINARY_DIR}/e2e-wine)

add_test(NAME e2e.wine_session
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wine_session.sh $<TARGET_FILE:Tandril> ${tandril_wine_e2e_out})
set_tests_properties(e2e.wine_session PROPERTIES REQUIRED_FILES $<TARGET_FILE:Tandril>)
set(tandril_wine_e2e_tests e2e.wine_session)

# Its window's life while the discs move, as on X11 (session_life.sh).
add_test(NAME e2e.wine_life
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/session_life.sh $<TARGET_FILE:Tandril> ${tandril_wine_e2e_out}
                 wine ${tandril_wine_e2e_out}/wineprefix)
set_tests_properties(e2e.wine_life PROPERTIES REQUIRED_FILES $<TARGET_FILE:Tandril>)
list(APPEND tandril_wine_e2e_tests e2e.wine_life)

if(TARGET tandril_bench)
    # At 100 %, and at 150 % and 200 %: one picture pixel to one screen pixel still.
    foreach(dpi 96 144 192)
        set(name e2e.wine_frame_${dpi}dpi)
        if(dpi EQUAL 96)
            set(name e2e.wine_frame)
        endif()
        add_test(NAME ${name}
                 COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wine_frame.sh
                         $<TARGET_FILE:tandril_bench> ${TANDRIL_FIRST_FRAME_TOOL}
                         ${tandril_wine_e2e_out} ${tandril_wine_e2e_out}/wineprefix ${dpi})
        set_tests_properties(${name} PROPERTIES
            REQUIRED_FILES "$<TARGET_FILE:tandril_bench>;${TANDRIL_FIRST_FRAME_TOOL}")
        list(APPEND tandril_wine_e2e_tests ${name})
    endforeach()
endif()

# Each runs its own X server, but they judge what a loaded machine shows in
# time: they run alone.
set_tests_properties(${tandril_wine_e2e_tests} PROPERTIES
    LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE)
