# xxHash, used header-only (XXH_INLINE_ALL): nothing to link. Defines
# xxHash::xxHash.
find_path(xxHash_INCLUDE_DIR xxhash.h)
include(${CMAKE_CURRENT_LIST_DIR}/xxHashTarget.cmake)
