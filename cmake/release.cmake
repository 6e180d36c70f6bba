# The release: what is installed, the archives CPack makes of it, and the version resource of
# the Windows executables. The version is the project version, set once in CMakeLists.txt.
#
#   cmake --build build --target package       sotowa-VERSION-Linux.tar.gz
#   cmake --build build-win --target package   sotowa-VERSION-win64.zip
#
# Both hold the programs, stripped, the user's README with its pictures, the licence, and
# the examples.

# On Windows the programs stand at the top of the archive, to be copied where the host looks.
if(WIN32)
  set(SOTOWA_INSTALL_BIN .)
else()
  set(SOTOWA_INSTALL_BIN bin)
endif()

# sotowa_version_resource(TARGET DESCRIPTION): the name, description and version that
# Windows shows in the file's properties.
function(sotowa_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(SOTOWA_RC_NAME ${target})
  set(SOTOWA_RC_DESCRIPTION ${description})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()

# The user's README (see archive-readme.cmake), the pictures it shows, the licence and the
# examples; the maintainers' documents of docs/ stay in the repository.
include(${CMAKE_CURRENT_LIST_DIR}/archive-readme.cmake)
sotowa_archive_readme(${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/archive/README.md)
install(FILES ${PROJECT_BINARY_DIR}/archive/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION docs FILES_MATCHING PATTERN "*.png")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION .)

set(CPACK_PACKAGE_NAME sotowa)
set(CPACK_PACKAGE_VENDOR sotowa)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "The outer envelope of the circles in a CAD selection")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME})
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
# Stripped: no debug information, and with it no path of the machine that built them.
set(CPACK_STRIP_FILES ON)
include(CPack)
