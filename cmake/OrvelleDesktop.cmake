# Desktop integration: the menu entry, the AppStream metainfo, the icon in the hicolor theme and the
# manual pages. The sources are in desktop/ and doc/man/; the icons are made by skingen --icons.
set(ORVELLE_APP_ID org.orvelle.Orvelle)
set(ORVELLE_HOMEPAGE "https://orvelle.org/" CACHE STRING "The project's web address, with a final slash (the metainfo's screenshots lie below it)")

set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)
set(out ${CMAKE_BINARY_DIR}/desktop)
configure_file(${desktop_dir}/${ORVELLE_APP_ID}.metainfo.xml ${out}/${ORVELLE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${desktop_dir}/${ORVELLE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
install(FILES ${out}/${ORVELLE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT runtime)
install(DIRECTORY ${desktop_dir}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT runtime)

# Manual pages are installed compressed, as Debian wants them; -n keeps the bytes free of a time.
set(ORVELLE_VERSION ${PROJECT_VERSION})
foreach(page orvelle.1 quillet.1 pellmor.1)
  configure_file(${PROJECT_SOURCE_DIR}/doc/man/${page} ${out}/man/${page} @ONLY)
  execute_process(COMMAND gzip -9n -c ${out}/man/${page} OUTPUT_FILE ${out}/man/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${out}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endforeach()
