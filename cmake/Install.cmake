# `cmake --install build --prefix PREFIX`: the program with its plugins and shipped folder under
# PREFIX/lib/slipwright (it finds both beside its executable), a launcher PREFIX/bin/slipwright that starts it
# on the user's data folder, a desktop entry and an icon, so the application menu lists it.
include(GNUInstallDirs)
set(SLIPWRIGHT_INSTALL_LIBEXEC ${CMAKE_INSTALL_LIBDIR}/slipwright)
install(TARGETS slipwright slipwright-xls RUNTIME DESTINATION ${SLIPWRIGHT_INSTALL_LIBEXEC})
install(TARGETS slipwright_http LIBRARY DESTINATION ${SLIPWRIGHT_INSTALL_LIBEXEC}/plugins)
if(TARGET slipwright_webview)
  install(TARGETS slipwright_webview LIBRARY DESTINATION ${SLIPWRIGHT_INSTALL_LIBEXEC}/plugins)
endif()
install(DIRECTORY ${SHIPPED_DIR}/ DESTINATION ${SLIPWRIGHT_INSTALL_LIBEXEC}/shipped)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/slipwright.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The launcher and the entry name the prefix given at install time, which --prefix may change.
install(CODE "
  set(SLIPWRIGHT_LIBEXEC \"\${CMAKE_INSTALL_PREFIX}/${SLIPWRIGHT_INSTALL_LIBEXEC}\")
  set(SLIPWRIGHT_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/slipwright\")
  configure_file(\"${CMAKE_SOURCE_DIR}/data/desktop/slipwright.sh.in\" \"${CMAKE_BINARY_DIR}/install/slipwright\" @ONLY)
  configure_file(\"${CMAKE_SOURCE_DIR}/data/desktop/slipwright.desktop.in\" \"${CMAKE_BINARY_DIR}/install/slipwright.desktop\" @ONLY)
")
install(PROGRAMS ${CMAKE_BINARY_DIR}/install/slipwright DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/install/slipwright.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
