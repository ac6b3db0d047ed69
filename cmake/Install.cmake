# Install rules and the Debian package.
#
# `cmake --install BUILD --prefix P` puts the program in P/bin, the desktop
# entry in P/share/applications, the icon in the hicolor theme under
# P/share/icons, the AppStream metainfo in P/share/metainfo and the manual
# page in P/share/man/man1.
#
# The version is written once, in project(); the metainfo and the manual page
# are made from templates in packaging/ that take it from there.
# `cpack -G DEB` in the build folder (or the `package` target) makes
# morvane_<version>_<arch>.deb from the same rules, installed under /usr.
#
# Everything the package carries is in the component "morvane", and the package
# is made from that component alone: development tools such as the node
# simulator stay out of it even if they get install rules of their own.

include(GNUInstallDirs)

set(MORVANE_APP_ID org.vantorel.Morvane)
set(MORVANE_INSTALL_COMPONENT morvane)
set(MORVANE_ICON_SIZES 16 32 48 64 128 256)
set(morvane_packaging_dir ${CMAKE_CURRENT_LIST_DIR}/../packaging)
get_filename_component(morvane_packaging_dir ${morvane_packaging_dir} ABSOLUTE)

install(TARGETS morvane
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT ${MORVANE_INSTALL_COMPONENT})

install(FILES ${morvane_packaging_dir}/${MORVANE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT ${MORVANE_INSTALL_COMPONENT})

configure_file(${morvane_packaging_dir}/${MORVANE_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${MORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${MORVANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT ${MORVANE_INSTALL_COMPONENT})

# The manual page, compressed as Debian keeps manual pages (gzip -n: the same
# bytes on every build).
configure_file(${morvane_packaging_dir}/morvane.1 ${CMAKE_BINARY_DIR}/packaging/morvane.1 @ONLY)
find_program(MORVANE_GZIP gzip)
if(NOT MORVANE_GZIP)
  message(FATAL_ERROR "gzip is needed to compress the manual page")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/morvane.1.gz
  COMMAND ${MORVANE_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/morvane.1
          > ${CMAKE_BINARY_DIR}/packaging/morvane.1.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/morvane.1
  COMMENT "Compressing the manual page")
add_custom_target(morvane_manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/morvane.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/morvane.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT ${MORVANE_INSTALL_COMPONENT})

# The PNGs are rendered from resources/morvane.svg by packaging/make-icons.sh
# and kept in the tree, so a build needs no SVG renderer.
foreach(size IN LISTS MORVANE_ICON_SIZES)
  install(FILES ${morvane_packaging_dir}/icons/morvane-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${MORVANE_APP_ID}.png
    COMPONENT ${MORVANE_INSTALL_COMPONENT})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/morvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${MORVANE_APP_ID}.svg
  COMPONENT ${MORVANE_INSTALL_COMPONENT})

set(MORVANE_PACKAGE_MAINTAINER "Morvane developers <morvane@vantorel.invalid>"
  CACHE STRING "Maintainer field of the Debian package: Name <address>")

# Debian keeps a package's changelog in /usr/share/doc/<package>, compressed:
# changelog.gz, as the package is made here (a native package). Its date is
# the build's, or SOURCE_DATE_EPOCH's when that is set.
string(TIMESTAMP MORVANE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${morvane_packaging_dir}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${MORVANE_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog
          > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(morvane_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morvane
  COMPONENT ${MORVANE_INSTALL_COMPONENT})

# Debian keeps a package's licence in /usr/share/doc/<package>/copyright.
if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morvane
    RENAME copyright
    COMPONENT ${MORVANE_INSTALL_COMPONENT})
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR Vantorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MORVANE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop terminal for packet-radio nodes")
set(CPACK_PACKAGE_DESCRIPTION
  "Morvane connects over TCP to the terminal port of a packet-radio node, logs
in, sends the lines the operator types and shows the node's answers with its
colour codes and bells. A second pane shows the frames the node monitors on
its radio ports, chosen from a menu. Files are exchanged with far stations by
YAPP (with checksums and resume), and a listen port takes inbound connections,
each in a window of its own. Node passwords are kept in the desktop's keyring
where one is running.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};${MORVANE_INSTALL_COMPONENT};/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MORVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the libraries the program links (dpkg-shlibdeps, from
# dpkg-dev). A running Secret Service keeps the passwords out of the settings
# file, so the keyring is suggested.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package is for the machine the program is built for: this one, or the
# one a cross build's toolchain file names (cmake/aarch64-linux-gnu.cmake).
find_program(MORVANE_DPKG dpkg)
if(MORVANE_DPKG AND NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  execute_process(COMMAND ${MORVANE_DPKG} --print-architecture
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
    OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.cache/" "\\\\.user$")

include(CPack)
