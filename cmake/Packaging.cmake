# Installation and the packages: the Debian package here, the Windows
# installer and zip in PackagingWindows.cmake, the web site's zip in
# PackagingWeb.cmake. Included from the top level after all targets exist,
# when the program is built.

include(GNUInstallDirs)

set(TANDRIL_APP_ID com.example.corvane.Tandril)

set(CPACK_PACKAGE_NAME tandril)
set(CPACK_PACKAGE_VENDOR "Corvane")
# Packages carry the three-part version; the fourth part is Windows' build number.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Coloured discs that curve, collide and leave trails")
# Wrapped by hand: Debian shows the lines as they stand, in 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [[
Tandril is a small desktop animation. Press Start or the Enter key and
26 discs of random size, speed and colour are scattered over the window
and set in motion.

Every path curves, every disc slows down a little, bounces off the edges
and off the other discs and takes a new colour at every contact. The
picture is never cleared, so the window slowly fills with overlapping
coloured trails.]])
set(CPACK_PACKAGE_HOMEPAGE_URL "https://corvane.example.com")
set(CPACK_PACKAGE_CONTACT "Corvane Development Team <dev@corvane.example.com>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
elseif(EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWeb.cmake)
elseif(NOT TARGET tandril)
    message(FATAL_ERROR "The program target 'tandril' is missing, so nothing could be installed or packaged.")
else()
    install(TARGETS tandril RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(UNIX AND NOT APPLE)
        # Linked and stripped like Debian's own packages: every symbol bound
        # at start so the relocations can be made read-only, and no compiler
        # version notes left in the stripped binary.
        target_link_options(tandril PRIVATE LINKER:-z,relro,-z,now)
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tandril\")
            endif()")
    endif()
endif()

if(UNIX AND NOT APPLE AND NOT EMSCRIPTEN)
    # Freedesktop integration: menu entry, icon and software-centre record,
    # all named after the application id so they find each other.
    install(FILES ${PROJECT_SOURCE_DIR}/res/${TANDRIL_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/res/tandril.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
            RENAME ${TANDRIL_APP_ID}.png)
    install(FILES ${PROJECT_SOURCE_DIR}/res/${TANDRIL_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # Debian's copyright file, in its machine-readable format, made from
    # LICENSE so that the licence has one source: the notice's year and
    # holder, then the text with every line indented by one space and every
    # blank line a lone full stop.
    set(tandril_doc_dir ${PROJECT_BINARY_DIR}/doc)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE tandril_license)
    if(NOT tandril_license MATCHES "Copyright \\(c\\) ([^\n]+)\n(.*)")
        message(FATAL_ERROR "LICENSE lacks its line 'Copyright (c) YEAR HOLDER'")
    endif()
    set(TANDRIL_COPYRIGHT "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" tandril_license)
    string(REPLACE "\n\n" "\n.\n" tandril_license "${tandril_license}")
    string(REPLACE "\n" "\n " TANDRIL_LICENSE_TEXT " ${tandril_license}")
    configure_file(${PROJECT_SOURCE_DIR}/res/copyright.in ${tandril_doc_dir}/copyright @ONLY)

    # The changelog and the manual page go in compressed as Debian wants:
    # gzip -9n, without name or time stamp, so every build gives the same bytes.
    configure_file(${PROJECT_SOURCE_DIR}/res/tandril.6.in ${tandril_doc_dir}/tandril.6 @ONLY)
    find_program(TANDRIL_GZIP gzip REQUIRED)
    mark_as_advanced(TANDRIL_GZIP)
    add_custom_command(
        OUTPUT ${tandril_doc_dir}/changelog.gz ${tandril_doc_dir}/tandril.6.gz
        COMMAND ${TANDRIL_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/res/changelog > changelog.gz
        COMMAND ${TANDRIL_GZIP} -9n -c tandril.6 > tandril.6.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/res/changelog ${tandril_doc_dir}/tandril.6
        WORKING_DIRECTORY ${tandril_doc_dir}
        COMMENT "Compressing the changelog and the manual page"
        VERBATIM)
    add_custom_target(tandril_docs ALL
        DEPENDS ${tandril_doc_dir}/changelog.gz ${tandril_doc_dir}/tandril.6.gz)
    install(FILES ${tandril_doc_dir}/copyright ${tandril_doc_dir}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
    install(FILES ${tandril_doc_dir}/tandril.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
    set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The platform plugins are loaded at run time, so no library scan sees them.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    # Qt's Wayland plugin: without it the program runs through Xwayland.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
    find_program(TANDRIL_DPKG_SHLIBDEPS dpkg-shlibdeps)
    mark_as_advanced(TANDRIL_DPKG_SHLIBDEPS)
    if(TANDRIL_DPKG_SHLIBDEPS)
        # Adds the C, C++ and Qt libraries at the versions the binary needs.
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    else()
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
            ", libqt6widgets6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6core6 (>= 6.2), libwayland-client0, libstdc++6, libc6")
    endif()
elseif(NOT WIN32 AND NOT EMSCRIPTEN)  # Windows and the web pick their own.
    set(CPACK_GENERATOR ZIP)
endif()

include(CPack)
