# A library other projects may use: the shared library with its SONAME, its public headers, a CMake
# package with an imported target <PACKAGE>::<target>, and a pkg-config file. The package's templates
# live in <folder>/cmake/: <PACKAGE>Config.cmake.in and <target>.pc.in.
include(CMakePackageConfigHelpers)

function(orvelle_publish_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PACKAGE;DESCRIPTION" "")
  set_property(TARGET ${target} PROPERTY ORVELLE_PUBLISHED TRUE)
  # Its headers are C++20: a client built with an older standard is raised to it.
  target_compile_features(${target} PUBLIC cxx_std_20)
  # It links only the system's libraries, so its installed file carries no RPATH.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "")
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${arg_PACKAGE})
  install(TARGETS ${target} EXPORT ${arg_PACKAGE}Targets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
  install(EXPORT ${arg_PACKAGE}Targets NAMESPACE ${arg_PACKAGE}:: DESTINATION ${cmake_dir} COMPONENT dev)

  # Each header at its path in the repository (quillet/Event.h), the generated ones at theirs.
  get_target_property(headers ${target} ORVELLE_PUBLIC_HEADERS)
  get_target_property(generated_root ${target} ORVELLE_HEADER_ROOT)
  foreach(header ${headers})
    # The build tree may lie inside the source tree: the generated headers are asked for first.
    cmake_path(IS_PREFIX generated_root ${header} NORMALIZE generated)
    if(generated)
      file(RELATIVE_PATH rel ${generated_root} ${header})
    else()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${header})
    endif()
    get_filename_component(sub ${rel} DIRECTORY)
    install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${sub} COMPONENT dev)
  endforeach()

  set(out ${CMAKE_BINARY_DIR}/package/${arg_PACKAGE})
  configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/${arg_PACKAGE}Config.cmake.in
    ${out}/${arg_PACKAGE}Config.cmake INSTALL_DESTINATION ${cmake_dir})
  # Until a first major release every minor one may change the interface.
  write_basic_package_version_file(${out}/${arg_PACKAGE}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES ${out}/${arg_PACKAGE}Config.cmake ${out}/${arg_PACKAGE}ConfigVersion.cmake
          DESTINATION ${cmake_dir} COMPONENT dev)

  # The prefix is found from the file's own place, so the same file serves any prefix
  # (cmake --install --prefix, CPack's staging folder).
  file(RELATIVE_PATH PC_PREFIX_FROM_FILE /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" PC_PREFIX_FROM_FILE "${PC_PREFIX_FROM_FILE}")
  set(PC_DESCRIPTION "${arg_DESCRIPTION}")
  set(PC_VERSION ${PROJECT_VERSION})
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/${target}.pc.in ${out}/${target}.pc @ONLY)
  install(FILES ${out}/${target}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endfunction()
