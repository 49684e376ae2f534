# The web site's zip: the site's folder as it is, ready for any static web
# server. Included from Packaging.cmake when built with Emscripten, after its
# common settings.

if(NOT TARGET Tandril)
    message(FATAL_ERROR "The program target 'Tandril' is missing, so there is no site to package.")
endif()

get_target_property(tandril_site_dir Tandril TANDRIL_SITE_DIR)
get_target_property(tandril_site_files Tandril TANDRIL_SITE_FILES)
list(TRANSFORM tandril_site_files PREPEND ${tandril_site_dir}/)
install(FILES ${tandril_site_files} DESTINATION .)

set(CPACK_PACKAGE_NAME Tandril)
set(CPACK_PACKAGE_FILE_NAME "Tandril-${CPACK_PACKAGE_VERSION}-web")
set(CPACK_GENERATOR ZIP)
