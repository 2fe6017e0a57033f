# CLI11 for a cross build, from the build machine's header-only package (see
# HostHeaders.cmake). Defines CLI11::CLI11, as the package's own
# configuration does in a native build.
include(${CMAKE_CURRENT_LIST_DIR}/HostHeaders.cmake)

zandrop_link_host_headers(CLI CLI11_INCLUDE_DIR)
if(CLI11_INCLUDE_DIR)
  zandrop_header_version(CLI11_VERSION CLI11_VERSION ${CLI11_INCLUDE_DIR}/CLI/Version.hpp)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(CLI11
  REQUIRED_VARS CLI11_INCLUDE_DIR VERSION_VAR CLI11_VERSION)

if(CLI11_FOUND AND NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CLI11_INCLUDE_DIR})
endif()
