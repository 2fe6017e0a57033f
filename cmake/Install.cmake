# What `cmake --install` puts where, and the Debian package made from it.
include(GNUInstallDirs)

set(ZANDROP_APP_ID io.github.zandrop.Zandrop)

install(TARGETS zandrop zandrop-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/${ZANDROP_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${ZANDROP_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32 128)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/zandrop-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ZANDROP_APP_ID}.png)
endforeach()
# Manual pages are installed compressed, without a time stamp in the gzip
# header, so that the package is the same from build to build.
set(ZANDROP_MANPAGE ${CMAKE_BINARY_DIR}/zandrop-cli.1.gz)
add_custom_command(OUTPUT ${ZANDROP_MANPAGE}
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/zandrop-cli.1 > ${ZANDROP_MANPAGE}
                   DEPENDS ${PROJECT_SOURCE_DIR}/data/zandrop-cli.1 VERBATIM)
add_custom_target(zandrop_manpage ALL DEPENDS ${ZANDROP_MANPAGE})
install(FILES ${ZANDROP_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zandrop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zandrop developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "List and extract the entries of offset-table game archives")
set(CPACK_PACKAGE_CONTACT "The Zandrop developers <zandrop@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's font: Nimbus Sans, in which every caption fits its control.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
