# Installation and the Debian package. Included from the top level after all
# targets exist.

include(GNUInstallDirs)

set(TANDRIL_APP_ID com.example.corvane.Tandril)

if(TARGET tandril)
    install(TARGETS tandril RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Freedesktop integration: menu entry, icon and software-centre record, all
# named after the application id so they find each other.
if(UNIX AND NOT APPLE)
    install(FILES ${PROJECT_SOURCE_DIR}/res/${TANDRIL_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/res/tandril.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
            RENAME ${TANDRIL_APP_ID}.png)
    install(FILES ${PROJECT_SOURCE_DIR}/res/${TANDRIL_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_PACKAGE_NAME tandril)
set(CPACK_PACKAGE_VENDOR "Corvane")
# Packages carry the three-part version; the fourth part is Windows' build number.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Coloured discs that curve, collide and leave trails")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tandril is a small desktop animation. On Start, 26 discs of random size, speed "
    "and colour are scattered over the window and set in motion. Their paths curve, "
    "they bounce off the edges and off each other, change colour at every contact "
    "and paint trails that are never erased.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://corvane.example.com")
set(CPACK_PACKAGE_CONTACT "Corvane Development Team <dev@corvane.example.com>")
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE)
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
    set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The platform plugins are loaded at run time, so no library scan sees them.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    find_program(TANDRIL_DPKG_SHLIBDEPS dpkg-shlibdeps)
    mark_as_advanced(TANDRIL_DPKG_SHLIBDEPS)
    if(TANDRIL_DPKG_SHLIBDEPS)
        # Adds the C, C++ and Qt libraries at the versions the binary needs.
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    else()
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
            ", libqt6widgets6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6core6 (>= 6.2), libstdc++6, libc6")
    endif()
else()
    set(CPACK_GENERATOR ZIP)
endif()

include(CPack)
