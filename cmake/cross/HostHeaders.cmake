# Header-only libraries of the build machine, for a cross build. The cross
# compiler must not search the host's /usr/include, whose C library headers
# clash with the target's: each library's header folder is linked into a
# folder of the build tree that holds nothing else, and that folder is the
# include directory handed to the targets.

set(ZANDROP_HOST_INCLUDE_DIR /usr/include CACHE PATH
    "Where the build machine's header-only libraries are, for a cross build")

# Links ZANDROP_HOST_INCLUDE_DIR/FOLDER (a header folder, or a single header)
# into the build tree's host-headers folder and sets OUT_VAR to that folder,
# or to OUT_VAR-NOTFOUND when the host has no such header.
function(zandrop_link_host_headers folder out_var)
  set(source ${ZANDROP_HOST_INCLUDE_DIR}/${folder})
  set(include_dir ${CMAKE_BINARY_DIR}/host-headers)
  if(NOT EXISTS ${source})
    set(${out_var} ${out_var}-NOTFOUND PARENT_SCOPE)
    return()
  endif()
  file(MAKE_DIRECTORY ${include_dir})
  # Made anew on every configure, so a changed ZANDROP_HOST_INCLUDE_DIR is followed.
  file(REMOVE ${include_dir}/${folder})
  file(CREATE_LINK ${source} ${include_dir}/${folder} SYMBOLIC)
  set(${out_var} ${include_dir} PARENT_SCOPE)
endfunction()

# Reads "#define PREFIX_MAJOR 3"-style lines from HEADERS (the first that
# exist) into OUT_VAR as "3.11.2".
function(zandrop_header_version out_var prefix)
  set(version "")
  foreach(header IN LISTS ARGN)
    if(NOT EXISTS ${header})
      continue()
    endif()
    file(STRINGS ${header} lines REGEX "^#define ${prefix}_(MAJOR|MINOR|PATCH) +[0-9]+")
    foreach(part MAJOR MINOR PATCH)
      string(REGEX MATCH "#define ${prefix}_${part} +([0-9]+)" match "${lines}")
      if(match)
        list(APPEND version ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if(version)
      break()
    endif()
  endforeach()
  list(JOIN version . version)
  set(${out_var} ${version} PARENT_SCOPE)
endfunction()
