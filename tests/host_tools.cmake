# The build machine's own tools for the checks of a cross-built program,
# built in this build tree (under host/) by the machine's own compiler, so
# that no check needs another build tree. Sets TANDRIL_FIRST_FRAME_TOOL.
include(ExternalProject)
set(tandril_host_dir ${CMAKE_BINARY_DIR}/host)
set(TANDRIL_FIRST_FRAME_TOOL ${tandril_host_dir}/tests/tools/first_frame)
ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${tandril_host_dir}
    # No toolchain file: the machine's own compiler and Qt.
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTANDRIL_HOST_TOOLS_ONLY=ON
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${tandril_host_dir} --target first_frame
    BUILD_BYPRODUCTS ${TANDRIL_FIRST_FRAME_TOOL}
    INSTALL_COMMAND ""
    # The sources are this project's own: let the host build see every change.
    BUILD_ALWAYS ON
)
