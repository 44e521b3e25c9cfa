# The install rules that need every folder read: the private shared libraries, the RPATHs of the
# programs that are not in bin/, the runner's place as orvelle looks for it, and the desktop files.

# Shared libraries no other project links go beside each other in a folder of their own; each
# finds its siblings there and the published libraries one folder up.
get_property(shared_libraries GLOBAL PROPERTY ORVELLE_SHARED_LIBRARIES)
orvelle_origin_rpath(private_rpath ${ORVELLE_INSTALL_PRIVATE_LIBDIR} ${ORVELLE_INSTALL_PRIVATE_LIBDIR} ${CMAKE_INSTALL_LIBDIR})
foreach(library ${shared_libraries})
  get_target_property(published ${library} ORVELLE_PUBLISHED)
  if(published)
    # A published library's public headers name none of what it links, and its file brings its own
    # dependencies along: a client project needs only this library's package, not their headers.
    get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(TRANSFORM links PREPEND "$<BUILD_INTERFACE:")
      list(TRANSFORM links APPEND ">")
      set_target_properties(${library} PROPERTIES INTERFACE_LINK_LIBRARIES "${links}")
    endif()
  else()
    set_target_properties(${library} PROPERTIES INSTALL_RPATH "${private_rpath}")
    install(TARGETS ${library} LIBRARY DESTINATION ${ORVELLE_INSTALL_PRIVATE_LIBDIR} COMPONENT runtime NAMELINK_SKIP)
  endif()
endforeach()

if(TARGET pellmor)
  orvelle_origin_rpath(runner_rpath ${ORVELLE_INSTALL_LIBEXECDIR} ${ORVELLE_INSTALL_PRIVATE_LIBDIR} ${CMAKE_INSTALL_LIBDIR})
  set_target_properties(pellmor PROPERTIES INSTALL_RPATH "${runner_rpath}")
endif()
if(TARGET orvelle_core)
  # orvelle starts the runner from the installed layout (bin/ → libexec/orvelle/), else beside itself.
  file(RELATIVE_PATH runner_from_bin /${CMAKE_INSTALL_BINDIR} /${ORVELLE_INSTALL_LIBEXECDIR})
  target_compile_definitions(orvelle_core PRIVATE ORVELLE_RUNNER_FROM_BIN="${runner_from_bin}/")
endif()

include(OrvelleDesktop)
