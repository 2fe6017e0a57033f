# What `cmake --install` puts where, and the Debian package made from it.
include(GNUInstallDirs)

set(ZANDROP_APP_ID io.github.zandrop.Zandrop)

# The data files that name the version (the manual pages and the AppStream
# release) are made from their *.in templates, so that they carry the
# project's version like the programs and the package do.
set(ZANDROP_GENERATED_DATA_DIR ${PROJECT_BINARY_DIR}/data)
foreach(file ${ZANDROP_APP_ID}.metainfo.xml zandrop.1 zandrop-cli.1)
  configure_file(${PROJECT_SOURCE_DIR}/data/${file}.in ${ZANDROP_GENERATED_DATA_DIR}/${file} @ONLY)
endforeach()

install(TARGETS zandrop zandrop-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/${ZANDROP_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZANDROP_GENERATED_DATA_DIR}/${ZANDROP_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The archive types; the desktop's mime and desktop databases pick them up
# through their package triggers.
install(FILES ${PROJECT_SOURCE_DIR}/data/${ZANDROP_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${ZANDROP_APP_ID}.xml)
foreach(size 32 128)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/zandrop-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ZANDROP_APP_ID}.png)
endforeach()
# Manual pages are installed compressed, without a time stamp in the gzip
# header, so that the package is the same from build to build.
foreach(page zandrop zandrop-cli)
  set(gzipped ${CMAKE_BINARY_DIR}/${page}.1.gz)
  add_custom_command(OUTPUT ${gzipped}
                     COMMAND gzip -9nc ${ZANDROP_GENERATED_DATA_DIR}/${page}.1 > ${gzipped}
                     DEPENDS ${ZANDROP_GENERATED_DATA_DIR}/${page}.1 VERBATIM)
  list(APPEND ZANDROP_MANPAGES ${gzipped})
endforeach()
add_custom_target(zandrop_manpages ALL DEPENDS ${ZANDROP_MANPAGES})
install(FILES ${ZANDROP_MANPAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zandrop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zandrop developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "List and extract the entries of offset-table game archives")
# No address is published: the README says where to reach the developers.
set(CPACK_PACKAGE_CONTACT "The Zandrop developers (see the README)")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's font: Nimbus Sans, in which every caption fits its control.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
