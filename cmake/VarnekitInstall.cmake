# What `cmake --install` puts under a prefix, and the Debian package CPack
# makes of the same files (`cpack -G DEB` in the build folder): the program, its
# restart companion and OpenGL probe (found from the program's folder, see
# CMakeLists.txt), the menu entry, the icons, the AppStream metadata and the licences.
include(GNUInstallDirs)

set(VARNEKIT_APP_ID app.varnekit.Varnekit)

install(TARGETS Varnekit RUNTIME DESTINATION ${VARNEKIT_PROGRAM_DIR})
install(TARGETS VarnekitHelper VarnekitGLProbe RUNTIME DESTINATION ${VARNEKIT_COMPANION_DIR})
# The menu entry is written when it is installed: it names the program by the path it gets.
install(CODE "set(VARNEKIT_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/dist/${VARNEKIT_APP_ID}.desktop.in\")
  set(VARNEKIT_DESKTOP_OUT \"${CMAKE_BINARY_DIR}/${VARNEKIT_APP_ID}.desktop\")
  set(VARNEKIT_PROGRAM_DIR \"${VARNEKIT_PROGRAM_DIR}\")")
install(SCRIPT cmake/VarnekitDesktopEntry.cmake)
install(FILES ${CMAKE_BINARY_DIR}/${VARNEKIT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/${VARNEKIT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128)
  install(FILES logo/hicolor/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VARNEKIT_APP_ID}.png)
endforeach()
install(FILES logo/256.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${VARNEKIT_APP_ID}.png)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/varnekit)
install(FILES dist/copyright DESTINATION ${doc_dir})
install(FILES font/Roboto/LICENSE.txt DESTINATION ${doc_dir} RENAME Roboto-LICENSE.txt)
install(FILES font/fontello/LICENSES.txt DESTINATION ${doc_dir} RENAME vkfont-LICENSES.txt)

# The package takes the files by their component's name (all of them are in the
# default one): installed so, they are listed in install_manifest_Unspecified.txt,
# and install_manifest.txt keeps the list of the user's last `cmake --install`.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnekit)
set(CPACK_PACKAGE_VENDOR Tesmar)
set(CPACK_PACKAGE_CONTACT "Tesmar <hello@varnekit.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard manager with history, pins and quick paste")
set(CPACK_PACKAGE_DESCRIPTION "Varnekit runs in the background and keeps everything you copy in a bounded
history. It lets you search it, pin and number items, paste an item into the
window you were working in through a global shortcut, and sync histories with
up to two other machines running Varnekit.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://varnekit.app)
# The libraries the program links are found by dpkg-shlibdeps; the QML modules
# the views import are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qml-module-qtquick2, qml-module-qtquick-controls2, \
qml-module-qtquick-templates2, qml-module-qtquick-layouts, qml-module-qtquick-window2, \
qml-module-qtgraphicaleffects")
# Chinese text needs a font with its characters; the Latin ones are built in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
include(CPack)
