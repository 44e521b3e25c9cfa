# Where an installation puts things. The programs find each other and their private libraries by
# paths relative to their own file, so the whole tree can be installed under any prefix.
include(GNUInstallDirs)

# Vantrel and the other libraries no other project links are kept out of the linker's search path.
set(ORVELLE_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/orvelle)
# The sync runner is started by orvelle, never by a user.
set(ORVELLE_INSTALL_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/orvelle)
set(ORVELLE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/orvelle)

# "$ORIGIN/<from → each of the folders>", for an RPATH that holds wherever the prefix lies.
function(orvelle_origin_rpath out from)
  set(paths)
  foreach(to ${ARGN})
    file(RELATIVE_PATH rel /${from} /${to})
    if(rel STREQUAL "")
      list(APPEND paths "$ORIGIN")
    else()
      string(REGEX REPLACE "/$" "" rel "${rel}")
      list(APPEND paths "$ORIGIN/${rel}")
    endif()
  endforeach()
  set(${out} "${paths}" PARENT_SCOPE)
endfunction()

# Every program of bin/ finds the private libraries, then the published ones (outside the system's
# folders the loader would not look there by itself).
orvelle_origin_rpath(CMAKE_INSTALL_RPATH ${CMAKE_INSTALL_BINDIR} ${ORVELLE_INSTALL_PRIVATE_LIBDIR} ${CMAKE_INSTALL_LIBDIR})
