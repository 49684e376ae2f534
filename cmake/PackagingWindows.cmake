# The Windows program's installation, its installer (NSIS) and its portable
# zip. Included from Packaging.cmake on Windows, after its common settings.

if(NOT TARGET Tandril)
    message(FATAL_ERROR "The program target 'Tandril' is missing, so nothing could be installed or packaged.")
endif()

# Everything in one folder, as Windows programs are laid out: the program, the
# licence and the README.
install(TARGETS Tandril RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

# On Windows the product is spelt as its window title and executable are.
set(CPACK_PACKAGE_NAME Tandril)
set(CPACK_PACKAGE_FILE_NAME "Tandril-${CPACK_PACKAGE_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tandril)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tandril)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR NSIS ZIP)

# The installer. NSIS makes 32-bit installers unless told otherwise; a 64-bit
# program gets a 64-bit installer, which also installs into the 64-bit
# Program Files and registry. Debian's CMake hands CPACK_NSIS_DEFINES to the
# script at the top, where the Target directive has to stand.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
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
# An older version is removed first, so versions never pile up.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
