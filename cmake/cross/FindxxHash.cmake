# xxHash for a cross build, from the build machine's header (see
# HostHeaders.cmake); used header-only, as in a native build.
include(${CMAKE_CURRENT_LIST_DIR}/HostHeaders.cmake)
zandrop_link_host_headers(xxhash.h xxHash_INCLUDE_DIR)
include(${CMAKE_CURRENT_LIST_DIR}/../xxHashTarget.cmake)
