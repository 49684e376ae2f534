# The web site's zip. Included from tests/CMakeLists.txt when the program is
# built for the page.
set(tandril_version_3 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
get_target_property(tandril_site_dir Tandril TANDRIL_SITE_DIR)
get_target_property(tandril_site_files Tandril TANDRIL_SITE_FILES)
string(REPLACE ";" "," tandril_site_files "${tandril_site_files}")
add_test(NAME packaging.web_site
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/web_site.sh
                 ${CMAKE_BINARY_DIR} ${tandril_version_3} ${tandril_site_dir} ${tandril_site_files}
                 ${PROJECT_SOURCE_DIR})
set_tests_properties(packaging.web_site PROPERTIES
    LABELS packaging SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK tandril_install
    REQUIRED_FILES ${tandril_site_dir}/sw.js)

# scripts/run --web's server, ended every way but Ctrl+C.
add_test(NAME packaging.web_serve
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/web_serve.sh ${PROJECT_SOURCE_DIR} ${tandril_site_dir})
set_tests_properties(packaging.web_serve PROPERTIES
    LABELS packaging SKIP_RETURN_CODE 77 TIMEOUT 120 REQUIRED_FILES ${tandril_site_dir}/index.html)
