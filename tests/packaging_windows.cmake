# The Windows program's packages and its stand-alone start. Included from
# tests/CMakeLists.txt when the program is built for Windows.
set(tandril_packaging_scripts ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(tandril_version_3 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})

set(tandril_windows_programs Tandril)
if(TARGET tandril_bench)
    list(APPEND tandril_windows_programs tandril_bench)
endif()
set(tandril_windows_program_files)
foreach(program IN LISTS tandril_windows_programs)
    list(APPEND tandril_windows_program_files $<TARGET_FILE:${program}>)
endforeach()
add_test(NAME packaging.windows_imports
         COMMAND bash ${tandril_packaging_scripts}/windows_imports.sh ${tandril_windows_program_files})
set_tests_properties(packaging.windows_imports PROPERTIES REQUIRED_FILES "${tandril_windows_program_files}")

# The notices shipped with it, against what its link map shows linked and
# the toolchain packages' copyright files.
add_test(NAME packaging.windows_notices
         COMMAND bash ${tandril_packaging_scripts}/windows_notices.sh
                 $<TARGET_FILE_DIR:Tandril>/Tandril.map ${PROJECT_SOURCE_DIR}/res/windows/THIRD-PARTY-NOTICES.txt)
set_tests_properties(packaging.windows_notices PROPERTIES REQUIRED_FILES $<TARGET_FILE:Tandril>)

add_test(NAME packaging.windows_zip
         COMMAND bash ${tandril_packaging_scripts}/windows_zip.sh
                 ${CMAKE_BINARY_DIR} ${tandril_version_3} ${PROJECT_SOURCE_DIR})
set(tandril_package_tests packaging.windows_zip)
if(TANDRIL_WINE_TESTS)
    # On a virtual display of its own: it starts the installed Tandril.
    find_program(TANDRIL_XVFB_RUN xvfb-run REQUIRED)
    add_test(NAME packaging.windows_installer
             COMMAND ${TANDRIL_XVFB_RUN} -a -s "-screen 0 1024x768x24"
                     bash ${tandril_packaging_scripts}/windows_installer.sh
                     ${CMAKE_BINARY_DIR} ${tandril_version_3} ${PROJECT_SOURCE_DIR}
                     ${CMAKE_CROSSCOMPILING_EMULATOR} ${TANDRIL_WINESERVER})
    list(APPEND tandril_package_tests packaging.windows_installer)
endif()
# Both install from the same build tree, as cpack does.
set_tests_properties(${tandril_package_tests} PROPERTIES
    RESOURCE_LOCK tandril_install REQUIRED_FILES $<TARGET_FILE:Tandril>)

set_tests_properties(packaging.windows_imports packaging.windows_notices ${tandril_package_tests} PROPERTIES
    LABELS packaging SKIP_RETURN_CODE 77 TIMEOUT 300)
