# Installing the game like any desktop game: the two programs in bin/, the pictures, sounds
# and stages in share/noruporan/, a desktop entry, icons of every hicolor size and AppStream
# metadata; and a Debian package of all that, made by CPack. The programs find their data
# from their own place (../share/noruporan from bin/), so any prefix works unchanged.
include(GNUInstallDirs)

# The one name of the game on the desktop: desktop entry, icons and metadata all use it.
set(NORUPORAN_APP_ID org.noruporan.noruporan)
set(NORUPORAN_RELEASE_DATE 2026-12-15)
set(NORUPORAN_RELEASE_DATE_RFC2822 "Tue, 15 Dec 2026 00:00:00 +0000")
# Where the game is published; whoever publishes it sets these.
set(NORUPORAN_HOMEPAGE "https://noruporan.example.org" CACHE STRING
  "Home page named in the package and the AppStream metadata")
set(NORUPORAN_SCREENSHOT_URL "${NORUPORAN_HOMEPAGE}/screenshots" CACHE STRING
  "Web folder holding the files of docs/screenshots, for the AppStream metadata")
set(NORUPORAN_DEVELOPER "Noruporan developers" CACHE STRING "Developer named in the metadata")
set(NORUPORAN_MAINTAINER "Noruporan developers <noruporan@example.org>" CACHE STRING
  "Maintainer of the Debian package, as Name <address>")

set(NORUPORAN_DATA_DIR ${CMAKE_INSTALL_DATADIR}/noruporan)
file(RELATIVE_PATH data_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/noruporan)
target_compile_definitions(noruporan_launch PRIVATE NORUPORAN_DATA_FROM_BIN="${data_from_bin}")

# Files and folders as a package wants them, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# cmake --install puts the programs in bin/. The Debian package is in the section games, whose
# programs belong in /usr/games, so it takes a second copy of the rule that only it installs;
# games/ stands beside bin/, and the programs find their data by the same relative path.
install(TARGETS noruporan noruporan-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT programs)
install(TARGETS noruporan noruporan-sim RUNTIME DESTINATION games
  COMPONENT debian_programs EXCLUDE_FROM_ALL)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME data)
# Only the data the game loads: a run folder may also hold a developer's records and
# screenshots.
install(DIRECTORY ${RUN_DIR}/picture ${RUN_DIR}/sound ${RUN_DIR}/stage
  DESTINATION ${NORUPORAN_DATA_DIR}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  FILES_MATCHING PATTERN "*.png" PATTERN "*.wav" PATTERN "*.csv")

set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/noruporan.desktop.in
  ${packaging_out}/${NORUPORAN_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/noruporan.metainfo.xml.in
  ${packaging_out}/${NORUPORAN_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${packaging_out}/copyright @ONLY)
# The changelog and the manual pages go compressed, without a name or time stamp in the
# file, so that the same sources give the same bytes.
foreach(name changelog noruporan.6 noruporan-sim.6)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${name}.in ${packaging_out}/${name} @ONLY)
  execute_process(COMMAND gzip -9 -n -c ${packaging_out}/${name}
    OUTPUT_FILE ${packaging_out}/${name}.gz RESULT_VARIABLE gzip_status)
  if(NOT gzip_status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${name}")
  endif()
endforeach()

install(FILES ${packaging_out}/${NORUPORAN_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_out}/${NORUPORAN_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging_out}/copyright ${packaging_out}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging_out}/noruporan.6.gz ${packaging_out}/noruporan-sim.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The asset generator makes these as SIZExSIZE.png beside the build (cmake/assets.cmake).
foreach(size 16 32 48 64 128 256)
  install(FILES ${APP_ICON_DIR}/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${NORUPORAN_APP_ID}.png)
endforeach()

# cpack -G DEB: noruporan_VERSION_ARCH.deb, its library dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME noruporan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${NORUPORAN_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "${NORUPORAN_DEVELOPER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling action game against the clock")
# Lines of the extended description stay within 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "The screen scrolls to the right by itself: run, jump and charge through"
  "three stages, beat or dodge penguins, never get squeezed between the"
  "advancing edge of the screen and a wall, and race the clock to the goal"
  "flag. The best time of each stage is kept for every player.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${NORUPORAN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text is drawn in this face; fontconfig finds it at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# One package of the data and the programs in /usr/games, without the copy in /usr/bin.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL data debian_programs)
include(CPack)

if(NORUPORAN_TESTS)
  enable_testing()
  # The desktop entry and the metadata as the menus and software centres read them.
  add_test(NAME install.desktop_entry_validates
    COMMAND desktop-file-validate ${packaging_out}/${NORUPORAN_APP_ID}.desktop)
  add_test(NAME install.metainfo_validates
    COMMAND appstreamcli validate --no-net --pedantic
            ${packaging_out}/${NORUPORAN_APP_ID}.metainfo.xml)
  # The package as a player gets it: built, checked by lintian, unpacked, and its runner
  # started from an unrelated folder with a fresh home, clearing stage 1.
  add_test(NAME install.debian_package
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DWORK=${CMAKE_BINARY_DIR}/debian_package_test
            -DSCRIPT=${CMAKE_SOURCE_DIR}/tests/scenario/stages/stage1.txt
            -DAPP_ID=${NORUPORAN_APP_ID} -DVERSION=${PROJECT_VERSION}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_debian_package.cmake)
  set_tests_properties(install.debian_package PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 3600 RUN_SERIAL TRUE)
endif()
