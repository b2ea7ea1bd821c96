# What `cmake --install BUILD [--prefix P]` puts under the prefix, in the FHS places a Linux game
# takes, and the Debian package CPack makes from the same rules (scripts/package.sh):
#   bin/brackenwade                                   the desktop game (games/ in the prefix /usr)
#   share/brackenwade/                                its generated assets
#   share/applications/org.brackenwade.fishing.desktop
#   share/icons/hicolor/<N>x<N>/apps/org.brackenwade.fishing.png
#   share/metainfo/org.brackenwade.fishing.metainfo.xml
#   share/man/man6/brackenwade.6.gz
#   share/doc/brackenwade/                            README.md, copyright (the licence texts), changelog.gz
# The sim and the random-input tester go in only when asked for:
#   cmake --install BUILD --component tools
# The game finds its assets from where it is installed (platform/desktop/AssetFolder.hpp).

# one id for the desktop entry, the icon, the metainfo and the Android app
set(BW_APP_ID org.brackenwade.fishing)
set(BW_RELEASE_DATE 2027-01-03)
set(BW_RELEASE_DATE_RFC2822 "Sun, 03 Jan 2027 12:00:00 +0000")
set(BW_HICOLOR_SIZES 16 22 24 32 48 64 128 256 512)
set(BW_PACKAGE_MAINTAINER "The Brackenwade developers <developers@brackenwade.org>"
    CACHE STRING "The package's maintainer, as Debian writes it: name <address>")
set(BW_HOMEPAGE "https://brackenwade.org/" CACHE STRING "The game's web page, named in the metainfo and the package")
set(BW_SCREENSHOT_URL "https://brackenwade.org/screenshots/main-${PROJECT_VERSION}.png"
    CACHE STRING "Where the build's screenshot (build/screenshots/main.png) is published for software centres")
# the metainfo file's own licence (AppStream asks for a permissive one); the game's
# licence is not chosen yet: LICENSE holds a placeholder, and no project_license is claimed
set(BW_METADATA_LICENSE FSFAP)
set(BW_PROJECT_LICENSE "" CACHE STRING "The game's licence as an SPDX expression, for the metainfo (none until chosen)")

set(BW_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/brackenwade)
set(BW_LINUX_DIR ${PROJECT_SOURCE_DIR}/platform/desktop/linux)
set(BW_INSTALL_STAGE ${CMAKE_BINARY_DIR}/install-files)
set(BW_HICOLOR_DIR ${BW_INSTALL_STAGE}/hicolor)
set(BW_SCREENSHOT ${CMAKE_BINARY_DIR}/screenshots/main.png)
# the shot's size, the window's default: the metainfo states it
set(BW_SCREENSHOT_WIDTH 1280)
set(BW_SCREENSHOT_HEIGHT 768)

# The launcher icon at every hicolor size, drawn by the asset generator (nothing else made: the
# --only filter matches no asset).
set(bw_icon_args)
set(bw_icon_files)
set(bw_icon_dirs)
foreach(size IN LISTS BW_HICOLOR_SIZES)
  set(file ${BW_HICOLOR_DIR}/${size}x${size}/apps/${BW_APP_ID}.png)
  list(APPEND bw_icon_dirs ${BW_HICOLOR_DIR}/${size}x${size}/apps)
  list(APPEND bw_icon_args --icon ${size} ${file})
  list(APPEND bw_icon_files ${file})
endforeach()
add_custom_command(
  OUTPUT ${bw_icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bw_icon_dirs}
  COMMAND brackenwade-assetgen --only "(the icons only)" ${bw_icon_args} ${BW_INSTALL_STAGE}/no-assets
  DEPENDS brackenwade-assetgen
  COMMENT "Drawing the launcher icon at the hicolor sizes"
  VERBATIM)

# The metainfo's screenshot: the desktop game's own --shot of the main screen, drawn on SDL's
# offscreen driver (no display needed), no ads over it.
add_custom_command(
  OUTPUT ${BW_SCREENSHOT}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/screenshots/data
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          $<TARGET_FILE:brackenwade> --assets ${BW_ASSET_DIR} --data-dir ${CMAKE_BINARY_DIR}/screenshots/data
          --no-ads --window ${BW_SCREENSHOT_WIDTH}x${BW_SCREENSHOT_HEIGHT} --shot ${BW_SCREENSHOT} --after 3
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/screenshots/data
  DEPENDS brackenwade assets
  COMMENT "Taking the main screen's screenshot for the metainfo"
  VERBATIM)

# The texts with the version and the release in them.
if(BW_PROJECT_LICENSE)
  set(BW_PROJECT_LICENSE_LINE "\n  <project_license>${BW_PROJECT_LICENSE}</project_license>")
else()
  set(BW_PROJECT_LICENSE_LINE "")
endif()
configure_file(${BW_LINUX_DIR}/${BW_APP_ID}.metainfo.xml.in ${BW_INSTALL_STAGE}/${BW_APP_ID}.metainfo.xml @ONLY)
configure_file(${BW_LINUX_DIR}/changelog.in ${BW_INSTALL_STAGE}/changelog @ONLY)
configure_file(${BW_LINUX_DIR}/brackenwade.6.in ${BW_INSTALL_STAGE}/brackenwade.6 @ONLY)
# compressed as Debian keeps them: best compression, no name or time inside
add_custom_command(
  OUTPUT ${BW_INSTALL_STAGE}/changelog.gz ${BW_INSTALL_STAGE}/brackenwade.6.gz
  COMMAND gzip -9nkf ${BW_INSTALL_STAGE}/changelog ${BW_INSTALL_STAGE}/brackenwade.6
  DEPENDS ${BW_INSTALL_STAGE}/changelog ${BW_INSTALL_STAGE}/brackenwade.6
  COMMENT "Compressing the changelog and the manual page"
  VERBATIM)

add_custom_target(install_files ALL
  DEPENDS ${bw_icon_files} ${BW_SCREENSHOT} ${BW_INSTALL_STAGE}/changelog.gz ${BW_INSTALL_STAGE}/brackenwade.6.gz)

# Into the prefix /usr (the Debian package, or a system install by hand) the game goes where
# Debian keeps games, /usr/games; into any other prefix, bin/. Decided when installing, since
# `cmake --install --prefix` and CPack pick the prefix then.
install(CODE "if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
  set(BW_GAME_BINDIR games)
else()
  set(BW_GAME_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
endif()" COMPONENT game)
install(TARGETS brackenwade RUNTIME DESTINATION "\${BW_GAME_BINDIR}" COMPONENT game)
install(DIRECTORY ${BW_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brackenwade COMPONENT game
        PATTERN .assetgen.stamp EXCLUDE)
install(FILES ${BW_LINUX_DIR}/${BW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
foreach(size IN LISTS BW_HICOLOR_SIZES)
  install(FILES ${BW_HICOLOR_DIR}/${size}x${size}/apps/${BW_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
install(FILES ${BW_INSTALL_STAGE}/${BW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${BW_INSTALL_STAGE}/brackenwade.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${BW_INSTALL_STAGE}/changelog.gz
        DESTINATION ${BW_DOC_DIR} COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${BW_DOC_DIR} RENAME copyright COMPONENT game)

# only on request: a full install leaves them out
install(TARGETS brackenwade-sim brackenwade-monkey RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT tools EXCLUDE_FROM_ALL)

# Installing never builds (nor does CPack's run of it): build first, as ./run, ./test and
# scripts/package.sh do; a test that packs the build folder then changes nothing in it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The Debian package: the game component, its library dependencies worked out from the binary
# by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brackenwade)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brackenwade developers")
set(CPACK_PACKAGE_CONTACT "${BW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual fishing game")
set(CPACK_PACKAGE_DESCRIPTION
    "Your fisher sits in a rocking boat: click the water to cast the hook at that\n"
    "spot and reel it back. Small fish score, big fish and junk cost points, and a\n"
    "stock of bombs blows up everything under the blast. Fifty levels in four\n"
    "modes, each with a countdown, a goal and a three-star rating.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BW_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BW_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
