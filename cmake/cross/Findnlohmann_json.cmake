# nlohmann_json for a cross build, from the build machine's header-only
# package (see HostHeaders.cmake). Defines nlohmann_json::nlohmann_json, as
# the package's own configuration does in a native build.
include(${CMAKE_CURRENT_LIST_DIR}/HostHeaders.cmake)

zandrop_link_host_headers(nlohmann nlohmann_json_INCLUDE_DIR)
if(nlohmann_json_INCLUDE_DIR)
  zandrop_header_version(nlohmann_json_VERSION NLOHMANN_JSON_VERSION
    ${nlohmann_json_INCLUDE_DIR}/nlohmann/detail/abi_macros.hpp
    ${nlohmann_json_INCLUDE_DIR}/nlohmann/json.hpp)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(nlohmann_json
  REQUIRED_VARS nlohmann_json_INCLUDE_DIR VERSION_VAR nlohmann_json_VERSION)

if(nlohmann_json_FOUND AND NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${nlohmann_json_INCLUDE_DIR})
endif()
