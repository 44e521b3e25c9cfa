# How a library of the tree shows itself to the targets that link it and to an installation.
include(GenerateExportHeader)
include(GNUInstallDirs)

# Publishes only `headers` (absolute paths inside the repository): each is linked into a folder of
# the build tree at its path in the repository, and that folder, not the repository, is what the
# library's clients get as include path. The library's own sources still see the whole tree.
function(orvelle_public_headers target)
  set(dir ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${dir})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  foreach(header ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${header})
    get_filename_component(sub ${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir}/${sub})
    file(CREATE_LINK ${header} ${dir}/${rel} SYMBOLIC)
    install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${sub} COMPONENT dev)
  endforeach()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${dir}>
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endfunction()

# A shared library's versioned file name and its install rule.
function(orvelle_install_library target)
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  install(TARGETS ${target}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
endfunction()

# A shared library with hidden symbols except those marked with its export macro (<TARGET>_EXPORT
# from "<folder>/<target>_export.h", beside its public headers), versioned and installed.
function(orvelle_shared_library target folder)
  set(header ${CMAKE_BINARY_DIR}/include/${target}/${folder}/${target}_export.h)
  generate_export_header(${target} BASE_NAME ${target} EXPORT_FILE_NAME ${header})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/include/${target}>)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder} COMPONENT dev)
  orvelle_install_library(${target})
endfunction()
