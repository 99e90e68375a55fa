# `cpack -G DEB` in a release build: a Debian package of what `cmake --install` puts in place, under /usr, its
# dependencies read off the binary by dpkg-shlibdeps. tools/package.sh builds and checks it, with the program in
# /usr/games as Debian keeps games (CMAKE_INSTALL_BINDIR=games; the game finds its scenes from there alike).

# What Debian asks of every package: the copyright and the changelog (compressed, reproducibly) beside its docs.
set(SR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/sniper-range)
set(SR_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${SR_CHANGELOG_GZ}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/dist/changelog > ${SR_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/changelog VERBATIM)
add_custom_target(sr_changelog ALL DEPENDS ${SR_CHANGELOG_GZ})
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${SR_CHANGELOG_GZ} DESTINATION ${SR_DOC_DIR})

set(CPACK_PACKAGE_NAME sniper-range)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Sniper Range developers")
# Debian's Maintainer field: whoever builds a package for others sets their own address.
set(SR_PACKAGE_CONTACT "Sniper Range developers <developers@sniperrange.org>" CACHE STRING
    "The package's maintainer, as Debian's Maintainer field: Name <address>")
set(CPACK_PACKAGE_CONTACT "${SR_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D sniper-range game: break the bottles, spare the walker")
set(CPACK_PACKAGE_DESCRIPTION "Look through a zoomable scope at the bottles standing around a young
woman who walks between two markers, and break every bottle without
hitting her, before the timer and the magazine run out. Every shot can
be followed in slow motion. 24 levels over five environments, and a
free-play arena with roaming soldiers, sentries and a plane to fly.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The scenes' text uses the DejaVu font; the rest the binary's libraries name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
