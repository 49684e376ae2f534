# The Windows program's installation, its installer (NSIS) and its portable
# zip. Included from Packaging.cmake on Windows, after its common settings.

if(NOT TARGET Tandril)
    message(FATAL_ERROR "The program target 'Tandril' is missing, so nothing could be installed or packaged.")
endif()

# Everything in one folder, as Windows programs are laid out: the program, its
# licence, the notices of the run-time libraries linked into it, and a read-me
# for its users. Text files as Windows' own editors read them: .txt, CRLF.
set(tandril_windows_docs ${PROJECT_BINARY_DIR}/windows-docs)
set(TANDRIL_VERSION ${CPACK_PACKAGE_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${tandril_windows_docs}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/res/windows/THIRD-PARTY-NOTICES.txt
               ${tandril_windows_docs}/THIRD-PARTY-NOTICES.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/res/windows/README.txt.in ${tandril_windows_docs}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
install(TARGETS Tandril RUNTIME DESTINATION .)
install(FILES ${tandril_windows_docs}/LICENSE.txt ${tandril_windows_docs}/README.txt
              ${tandril_windows_docs}/THIRD-PARTY-NOTICES.txt
        DESTINATION .)

# The installer's licence page shows both: Tandril's licence, then the notices.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE tandril_license)
file(READ ${PROJECT_SOURCE_DIR}/res/windows/THIRD-PARTY-NOTICES.txt tandril_notices)
file(CONFIGURE OUTPUT ${tandril_windows_docs}/licence-page.txt
     CONTENT "${tandril_license}\n\n${tandril_notices}" NEWLINE_STYLE CRLF)

# On Windows the product is spelt as its window title and executable are.
set(CPACK_PACKAGE_NAME Tandril)
set(CPACK_PACKAGE_FILE_NAME "Tandril-${CPACK_PACKAGE_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tandril)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tandril)
set(CPACK_RESOURCE_FILE_LICENSE ${tandril_windows_docs}/licence-page.txt)
set(CPACK_GENERATOR NSIS ZIP)

# The installer. NSIS makes 32-bit installers unless told otherwise; a 64-bit
# program gets a 64-bit installer, which also installs into the 64-bit
# Program Files and registry. Debian's CMake hands CPACK_NSIS_DEFINES to the
# script at the top, where the Target directive has to stand, and where our
# own steps are defined.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\n!include '${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.nsh'")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Tandril)
set(CPACK_NSIS_DISPLAY_NAME Tandril)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/tandril.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/tandril.ico)
# The Start-menu shortcut and the entry in Apps & features show the icon
# inside Tandril.exe, named in the shortcut rather than left to Explorer.
# (Each backslash written four times: CPack reads the value once more, from
# CPackConfig.cmake.)
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Tandril.lnk' '$INSTDIR\\\\Tandril.exe' '' '$INSTDIR\\\\Tandril.exe' 0")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Tandril.lnk'")
set(CPACK_NSIS_INSTALLED_ICON_NAME Tandril.exe)
set(CPACK_NSIS_URL_INFO_ABOUT "${CPACK_PACKAGE_HOMEPAGE_URL}")
set(CPACK_NSIS_CONTACT "${CPACK_PACKAGE_CONTACT}")
# Before a file is written, a running Tandril is closed and an installed
# version removed (PackagingWindows.nsh). Not CPack's own removal of an older
# version: it runs before the first page, before Tandril could be closed.
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!insertmacro TANDRIL_PREINSTALL")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro TANDRIL_REGISTER")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Call un.TandrilCloseRunning")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
