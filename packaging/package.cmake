# The Debian package (`cmake --build build --target package`): the program in /usr/bin, its
# desktop entry and icons, built by CPack with the dependencies dpkg-shlibdeps finds. Only
# the program is installed; the test tools have no install rules.
include(GNUInstallDirs)
set(ZZ_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

if(TARGET zizivido-browser)
  install(TARGETS zizivido-browser RUNTIME DESTINATION bin)
  install(FILES ${ZZ_PACKAGING_DIR}/zizivido-browser.desktop DESTINATION share/applications)
  foreach(size 32x32 128x128)
    install(FILES ${PROJECT_SOURCE_DIR}/src/shell/icons/${size}.png
      DESTINATION share/icons/hicolor/${size}/apps RENAME zizivido-browser.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/src/shell/icons/128x128@2x.png
    DESTINATION share/icons/hicolor/256x256/apps RENAME zizivido-browser.png)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME zizivido-browser)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvelund")
set(CPACK_PACKAGE_CONTACT "Orvelund <releases@orvelund.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A lead management application for browsing and claiming docket leads")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME "Zizivido.Browser_${PROJECT_VERSION}_amd64.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
