# The Debian package, made by CPack from the build tree (scripts/package): one package "orvelle"
# with the programs, their private libraries, the data, the desktop files and Quillet for
# developers. Its dependencies are computed from the programs' libraries by dpkg-shlibdeps.

# Installing never builds: "cmake --install" does not either, and a package made from a build tree
# should not rebuild its tests. orvelle_installable builds exactly what an installation takes.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(orvelle_installable)
foreach(target orvelle pellmor quillet_tool orvelle_data)
  if(TARGET ${target})
    add_dependencies(orvelle_installable ${target})
  endif()
endforeach()

set(ORVELLE_MAINTAINER "Orvelle developers <orvelle@localhost>" CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvelle)
set(CPACK_PACKAGE_VENDOR Tamblin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop calendar with month, event-list, to-do and weather windows")
set(CPACK_PACKAGE_DESCRIPTION "Orvelle puts a month calendar, the coming days' events, a to-do list
and a short weather forecast on the desktop, as skinnable, translucent windows.
It shows iCalendar files and keeps calendars of a calendar service in step
in the background.
.
The package also holds the quillet command-line tool and the Quillet
iCalendar library with its headers, CMake package and pkg-config file.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVELLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORVELLE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private libraries are found in the build tree when the dependencies are computed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
# Other packages may depend on Quillet through its shlibs entry; the private libraries get none.
# (CPack adds the ldconfig calls for a library in /usr/lib by itself.)
set(package_control ${CMAKE_BINARY_DIR}/package/debian)
file(WRITE ${package_control}/shlibs "libquillet ${PROJECT_VERSION_MAJOR} orvelle (>= ${PROJECT_VERSION})\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${package_control}/shlibs)
# The skins name these fonts; the icon theme and the Qt platform plugin make the desktop side work.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-liberation2, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
