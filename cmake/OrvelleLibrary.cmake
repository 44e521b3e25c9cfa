# How a library of the tree shows itself to the targets that link it and to an installation.
include(GenerateExportHeader)
include(GNUInstallDirs)

# Publishes only the library's public headers: the given ones (absolute paths inside the
# repository), else every header of the calling folder (or of its sub-folder FOLDER). Each is
# linked into a folder of the build tree at its path in the repository, and that folder, not the
# repository, is what the library's clients get as include path. The headers of the library's
# internal/ folder are linked into a second folder that only the library itself (and its tests, see
# orvelle_sees_internals) gets. NO_INSTALL: the headers are never installed, not even when the
# library is published (see orvelle_publish_library in OrvellePublish.cmake).
function(orvelle_public_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_INSTALL" "FOLDER" "")
  set(headers ${arg_UNPARSED_ARGUMENTS})
  if(NOT headers)
    if(NOT arg_FOLDER)
      set(arg_FOLDER .)
    endif()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${arg_FOLDER}/*.h)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/include/${target})
  orvelle_link_headers(${dir} ${headers})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
    file(GLOB internal CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.h)
    set(internal_dir ${CMAKE_BINARY_DIR}/include-internal/${target})
    orvelle_link_headers(${internal_dir} ${internal})
    if(internal)
      target_include_directories(${target} PRIVATE ${internal_dir})
    endif()
  endif()
  # Kept for an installation; only a library published with orvelle_publish_library installs them.
  if(NOT arg_NO_INSTALL)
    set_property(TARGET ${target} APPEND PROPERTY ORVELLE_PUBLIC_HEADERS ${headers})
  endif()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${dir}>
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endfunction()

# Links each header into `dir` at its path in the repository. Links left from an earlier
# configure are dropped first, so a removed or moved header is no longer reachable; the generated
# export header beside them stays.
function(orvelle_link_headers dir)
  file(GLOB_RECURSE old LIST_DIRECTORIES false ${dir}/*)
  foreach(file ${old})
    if(IS_SYMLINK ${file})
      file(REMOVE ${file})
    endif()
  endforeach()
  foreach(header ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${header})
    get_filename_component(sub ${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir}/${sub})
    file(CREATE_LINK ${header} ${dir}/${rel} SYMBOLIC)
  endforeach()
endfunction()

# A test of `library` reaches the library's internal headers, and what they include, as the
# library itself does.
function(orvelle_sees_internals target library)
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
endfunction()

# A shared library's versioned file name. It is installed by OrvelleInstall.cmake once every folder
# is read: privately beside the programs, unless it was published for other projects.
function(orvelle_install_library target)
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  set_property(GLOBAL APPEND PROPERTY ORVELLE_SHARED_LIBRARIES ${target})
endfunction()

# A shared library with hidden symbols except those marked with its export macro (<TARGET>_EXPORT
# from "<folder>/<target>_export.h", beside its public headers), versioned and installed.
function(orvelle_shared_library target folder)
  set(header ${CMAKE_BINARY_DIR}/include/${target}/${folder}/${target}_export.h)
  generate_export_header(${target} BASE_NAME ${target} EXPORT_FILE_NAME ${header})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/include/${target}>)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set_property(TARGET ${target} APPEND PROPERTY ORVELLE_PUBLIC_HEADERS ${header})
  set_property(TARGET ${target} PROPERTY ORVELLE_HEADER_ROOT ${CMAKE_BINARY_DIR}/include/${target})
  orvelle_install_library(${target})
endfunction()
