# GoogleTest for a cross build: the host's libgtest is built for the host, so
# the library is compiled for the target from the sources of Debian's
# googletest package. Defines GTest::gtest and GTest::gtest_main, as the
# native find module does. Built only as far as the tests need it; its
# headers are system headers to our targets, so its warnings do not meet our
# -Werror.
set(ZANDROP_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources built for a cross build")

if(EXISTS ${ZANDROP_GTEST_SOURCE_DIR}/CMakeLists.txt AND NOT TARGET GTest::gtest)
  block()
    set(BUILD_GMOCK OFF)
    set(INSTALL_GTEST OFF)
    add_subdirectory(${ZANDROP_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                     EXCLUDE_FROM_ALL SYSTEM)
  endblock()
endif()

include(FindPackageHandleStandardArgs)
if(TARGET GTest::gtest AND TARGET GTest::gtest_main)
  set(GTest_LIBRARY GTest::gtest)
endif()
find_package_handle_standard_args(GTest REQUIRED_VARS GTest_LIBRARY
  REASON_FAILURE_MESSAGE "no GoogleTest sources in ZANDROP_GTEST_SOURCE_DIR=${ZANDROP_GTEST_SOURCE_DIR} (Debian package googletest)")
