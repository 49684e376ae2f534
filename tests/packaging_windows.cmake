# The Windows program's packages. Included from tests/CMakeLists.txt when the
# program is built for Windows.
set(tandril_packaging_scripts ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
