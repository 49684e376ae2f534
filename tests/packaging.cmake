# The built-in artwork, the Windows resources, the desktop integration, the
# installation and the Debian package. Included from tests/CMakeLists.txt
# when the app is built.

add_executable(resource_tests
    res/resource_files.h
    res/test_icon_resource.cpp
    res/test_splash_resource.cpp
    res/test_windows_manifest.cpp
)
target_compile_definitions(resource_tests PRIVATE TANDRIL_RES_DIR="${PROJECT_SOURCE_DIR}/res")
target_link_libraries(resource_tests PRIVATE tandril_resources Qt6::Gui GTest::gtest_main)
gtest_discover_tests(resource_tests PROPERTIES LABELS res)

# The remaining checks are shell scripts around the Linux packaging tools.
set(tandril_packaging_scripts ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(tandril_version_3 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})

add_test(NAME packaging.desktop_files
         COMMAND bash ${tandril_packaging_scripts}/desktop_files.sh
                 ${PROJECT_SOURCE_DIR}/res ${tandril_version_3})
add_test(NAME packaging.windows_resources
         COMMAND bash ${tandril_packaging_scripts}/windows_resources.sh
                 ${CMAKE_BINARY_DIR}/res/tandril.rc ${PROJECT_VERSION})
set(tandril_packaging_tests packaging.desktop_files packaging.windows_resources)

# Installing and packaging the program itself.
add_test(NAME packaging.install_tree
         COMMAND bash ${tandril_packaging_scripts}/install_tree.sh ${CMAKE_BINARY_DIR})
add_test(NAME packaging.deb_package
         COMMAND bash ${tandril_packaging_scripts}/deb_package.sh
                 ${CMAKE_BINARY_DIR} ${tandril_version_3} ${PROJECT_SOURCE_DIR})
add_test(NAME packaging.deb_lintian
         COMMAND bash ${tandril_packaging_scripts}/deb_lintian.sh ${CMAKE_BINARY_DIR})
set(tandril_install_tests packaging.install_tree packaging.deb_package packaging.deb_lintian)
# All install from the same build tree and write its install manifest.
set_tests_properties(${tandril_install_tests} PROPERTIES
    RESOURCE_LOCK tandril_install REQUIRED_FILES $<TARGET_FILE:tandril>)
list(APPEND tandril_packaging_tests ${tandril_install_tests})

set_tests_properties(${tandril_packaging_tests} PROPERTIES
    LABELS packaging SKIP_RETURN_CODE 77 TIMEOUT 120)
