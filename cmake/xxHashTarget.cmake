# The xxHash::xxHash target, header-only, from xxHash_INCLUDE_DIR.
if(xxHash_INCLUDE_DIR)
  file(STRINGS ${xxHash_INCLUDE_DIR}/xxhash.h version_lines
       REGEX "^#define XXH_VERSION_(MAJOR|MINOR|RELEASE) +[0-9]+")
  set(xxHash_VERSION "")
  foreach(part MAJOR MINOR RELEASE)
    string(REGEX MATCH "XXH_VERSION_${part} +([0-9]+)" match "${version_lines}")
    list(APPEND xxHash_VERSION ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN xxHash_VERSION . xxHash_VERSION)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(xxHash REQUIRED_VARS xxHash_INCLUDE_DIR
                                  VERSION_VAR xxHash_VERSION)

if(xxHash_FOUND AND NOT TARGET xxHash::xxHash)
  add_library(xxHash::xxHash INTERFACE IMPORTED)
  set_target_properties(xxHash::xxHash PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${xxHash_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS XXH_INLINE_ALL)
endif()
