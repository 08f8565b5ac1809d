# Installing the game like any desktop game, and its Debian package.
#
#   bin/brawl                                   the game
#   share/brawl/data/                           scenes and templates (found from bin/)
#   share/brawl/sounds/                         the sound files, made at build time
#   share/applications/com.brawl.game.desktop   the menu entry
#   share/icons/hicolor/NxN/apps/com.brawl.game.png   the icon, drawn at build time
#   share/metainfo/com.brawl.game.metainfo.xml  AppStream metadata
#
# `cmake --install build --prefix DIR` lays it out; `cpack` in the build folder
# makes the .deb (scripts/package does both steps).
include(GNUInstallDirs)

set(BRAWL_APP_ID com.brawl.game)
set(BRAWL_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(BRAWL_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/brawl/data)

# Where the installed executable finds the data, relative to its own folder.
file(RELATIVE_PATH BRAWL_INSTALLED_DATA /root/${CMAKE_INSTALL_BINDIR}
     /root/${BRAWL_DATA_DESTINATION})
set(BRAWL_SOUNDS_DESTINATION ${CMAKE_INSTALL_DATADIR}/brawl/sounds)
file(RELATIVE_PATH BRAWL_INSTALLED_SOUNDS /root/${CMAKE_INSTALL_BINDIR}
     /root/${BRAWL_SOUNDS_DESTINATION})
target_compile_definitions(brawl_game PRIVATE BRAWL_INSTALLED_DATA="${BRAWL_INSTALLED_DATA}"
  BRAWL_INSTALLED_SOUNDS="${BRAWL_INSTALLED_SOUNDS}")

# The icon in every size, drawn by the front end into an off-screen surface.
add_executable(brawl_icon src/tools/make_icon.cpp)
target_link_libraries(brawl_icon PRIVATE brawl_frontend)
set(BRAWL_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(BRAWL_ICON_FILES)
foreach(size IN LISTS BRAWL_ICON_SIZES)
  list(APPEND BRAWL_ICON_FILES ${BRAWL_ICON_DIR}/${size}x${size}/apps/${BRAWL_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${BRAWL_ICON_FILES}
  # The sanitizer build runs it too; SDL keeps a few allocations until exit.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=dummy
          $<TARGET_FILE:brawl_icon> ${BRAWL_ICON_DIR} ${BRAWL_APP_ID} ${BRAWL_ICON_SIZES}
  DEPENDS brawl_icon
  COMMENT "Drawing the icon")
add_custom_target(brawl_icons ALL DEPENDS ${BRAWL_ICON_FILES})

set(BRAWL_RELEASE_DATE "2026-12-23" CACHE STRING "Release date in the AppStream metadata")
configure_file(packaging/${BRAWL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${BRAWL_APP_ID}.metainfo.xml @ONLY)

install(TARGETS brawl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY data/ DESTINATION ${BRAWL_DATA_DESTINATION})
install(FILES ${BRAWL_SOUND_FILES} DESTINATION ${BRAWL_SOUNDS_DESTINATION})
install(FILES packaging/${BRAWL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${BRAWL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${BRAWL_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# Packaging builds only what it installs (scripts/package builds brawl, the
# icons and the sounds), not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brawl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brawl")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D arena fighting game")
set(CPACK_PACKAGE_DESCRIPTION "Fight three computer fighters in short side-view arena \
matches with fists and the firearms that drop into the arena. Upgrade shop, daily rewards, \
match modes, English and Arabic.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brawl developers <brawl@localhost>")
# The libraries come from what the executable links; the fonts are read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)

# The install tree as a test: its file list, its metadata, a headless run.
add_test(NAME PackageInstallTree
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/install_tree.sh ${CMAKE_BINARY_DIR}
          ${CMAKE_SOURCE_DIR} ${BRAWL_ICON_SIZES})
