# What `cmake --install` puts where a Linux desktop and a distribution look, and the Debian package
# (`cpack -G DEB`, or scripts/package) made from the same rules. Under any prefix P:
#   P/bin/glintfall                          the program
#   P/lib/glintfall/libglintfall.so          the game library, private to the program
#   P/share/glintfall/                       the shipped and the generated assets, in one tree
#   P/share/applications/, P/share/icons/hicolor/, P/share/metainfo/   what the desktop reads
# Nothing installed names P or a folder of this build: the program finds the rest from its own folder
# (app/desktop/AssetRoots.h), so the tree runs wherever it is moved.
include(GNUInstallDirs)

set(GLINTFALL_APP_ID org.glintfall.Glintfall)
set(GLINTFALL_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(GLINTFALL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(GLINTFALL_SCREENSHOT_URL "https://glintfall.example/screenshots" CACHE STRING
    "Where the published copies of packaging/screenshots/*.png are; the metainfo names them there")

# The library stays a shared object beside the program rather than linked in statically: it is the
# same libglintfall.so a phone's host loads and the tests link, built once, and a static copy would
# mean a second build of every game source. It is private, so it goes in a folder of its own, as
# Debian does with a program's private libraries, found through a run path relative to the program.
set(GLINTFALL_PRIVATE_LIBDIR lib/glintfall)
set_target_properties(glintfall_desktop PROPERTIES INSTALL_RPATH "$ORIGIN/../${GLINTFALL_PRIVATE_LIBDIR}")

# __FILE__ (in every live assert) and the debug information would otherwise carry the absolute paths
# of the source and build trees into what is installed. The same mapping distributions use for
# reproducible builds; a debugger started in the source tree still finds every file. The build tree
# is mapped last, as the later mapping wins where it lies inside the source tree.
# A header reached through a floor's folder in the build tree (src/CMakeLists.txt) is mapped back
# to its place in the source tree, after both.
get_property(_floor_targets GLOBAL PROPERTY GLINTFALL_FLOOR_TARGETS)
get_property(_floor_names GLOBAL PROPERTY GLINTFALL_FLOOR_NAMES)
get_property(_floor_roots GLOBAL PROPERTY GLINTFALL_FLOOR_ROOTS)
set(_floor_maps "")
foreach(_floor IN LISTS _floor_names)
  list(APPEND _floor_maps "-ffile-prefix-map=${_floor_roots}/${_floor}=./src")
endforeach()
foreach(_target engine glintfall glintfall_desktop ${_floor_targets})
  target_compile_options(${_target} PRIVATE
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build"
    ${_floor_maps})
endforeach()

install(TARGETS glintfall_desktop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS glintfall LIBRARY DESTINATION ${GLINTFALL_PRIVATE_LIBDIR})

# The two asset trees merge into one. The generated one is copied last, so that a name in both resolves
# as in the build tree, where the generated folder is searched first. The generator's stamp, manifest
# and contact sheet are for the build and its review, not for the game.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/glintfall)
if(TARGET assets)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/generated-assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/glintfall
          PATTERN .assetgen.stamp EXCLUDE
          PATTERN MANIFEST.txt EXCLUDE
          PATTERN contact-sheet.png EXCLUDE)
endif()

# The desktop entry is named after the application's id, which the metainfo's launchable points at.
install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/glintfall.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${GLINTFALL_APP_ID}.desktop)

# The icon: one drawing, rendered at the theme's sizes by the build so that the pictures cannot drift
# from it.
find_program(GLINTFALL_RSVG_CONVERT rsvg-convert REQUIRED
             DOC "Renders the icon's sizes (librsvg2-bin; scripts/setup-deps installs it)")
set(_icon_svg ${GLINTFALL_PACKAGING_DIR}/glintfall.svg)
set(_icon_pngs "")
foreach(_size IN LISTS GLINTFALL_ICON_SIZES)
  set(_png ${PROJECT_BINARY_DIR}/packaging/icons/${_size}x${_size}/${GLINTFALL_APP_ID}.png)
  add_custom_command(
    OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/icons/${_size}x${_size}
    COMMAND ${GLINTFALL_RSVG_CONVERT} --width ${_size} --height ${_size} --output ${_png} ${_icon_svg}
    DEPENDS ${_icon_svg}
    COMMENT "Rendering the ${_size} px icon"
    VERBATIM)
  list(APPEND _icon_pngs ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${_icon_pngs})
install(FILES ${_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${GLINTFALL_APP_ID}.svg)

# The metainfo, with the screenshots' published address filled in.
configure_file(${GLINTFALL_PACKAGING_DIR}/${GLINTFALL_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${GLINTFALL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${GLINTFALL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Refreshes the committed screenshots from the program itself; never part of ALL, so a build does not
# write into the sources.
add_custom_target(update-screenshots
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          $<TARGET_FILE:glintfall_desktop> --headless --clock 1700000000
          --data-dir ${PROJECT_BINARY_DIR}/packaging/screenshot-data
          --script ${GLINTFALL_PACKAGING_DIR}/screenshots/screenshots.script
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/packaging/screenshot-data
  WORKING_DIRECTORY ${GLINTFALL_PACKAGING_DIR}/screenshots
  DEPENDS glintfall_desktop
  VERBATIM)

# The Debian package. Its Depends are computed by dpkg-shlibdeps from what the program and the library
# link. What is loaded at run time shows in no link, so it is recommended by name: the fonts the labels
# fall back on (found through fontconfig) and Mesa's drivers, which OpenGL ES 2 and SDL's accelerated
# renderer load.
# Packing installs what is built and builds nothing: `cmake --install` never builds either, and a
# package made inside the test suite must not rebuild the whole tree behind the suite's back
# (scripts/package builds first).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glintfall)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "timed puzzle game: tap groups of three gems or more")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Glintfall is a casual puzzle game played against the clock on a board of gems in five colours "
  "and shapes. Tap a group of three or more gems of one colour to clear it before the minute runs "
  "out; chains, the fire ring, bombs and power-ups raise the score, and levels, lives and daily "
  "rewards carry over from round to round.")
set(GLINTFALL_PACKAGE_MAINTAINER "Glintfall developers <glintfall@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${GLINTFALL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CPACK_PACKAGING_INSTALL_PREFIX}/${GLINTFALL_PRIVATE_LIBDIR})
# libcurl is opened when the first request is made, so no link shows it to dpkg-shlibdeps: the package
# that holds the file the engine opens joins Depends beside the computed ones.
set(_curl_package "")
if(GLINTFALL_CURL_LIBRARY AND GLINTFALL_CURL_SONAME_FOUND)
  get_filename_component(_curl_file "${GLINTFALL_CURL_LIBRARY}" DIRECTORY)
  set(_curl_file "${_curl_file}/${GLINTFALL_CURL_SONAME_FOUND}")
  get_filename_component(_curl_file "${_curl_file}" REALPATH)
  execute_process(COMMAND dpkg-query -S "${_curl_file}" OUTPUT_VARIABLE _owner ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^[^:]+" _curl_package "${_owner}")
endif()
if(_curl_package)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${_curl_package})
else()
  message(WARNING "No package holds ${GLINTFALL_CURL_SONAME_FOUND}: the .deb will not depend on libcurl")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-droid-fallback, libgl1-mesa-dri")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)
