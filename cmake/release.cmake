# The release: what is installed, the archives CPack makes of it, and the version resource of
# the Windows executables. The version is the project version, set once in CMakeLists.txt.
#
#   cmake --build build --target package       sotowa-VERSION-Linux.tar.gz
#   cmake --build build-win --target package   sotowa-VERSION-win64.zip
#
# Both hold the programs, stripped, the user's README and manuals with their pictures, the
# licence, the examples and the C library; the Linux one the Python wheel as well.
#
# A plain install (cmake --install BUILD --prefix P) lays out the standard tree instead:
# P/bin, P/include, P/lib, and the README, the manuals, the licence and the examples under
# P/share/doc/sotowa. The parts are install components: "programs" and "library" go into both,
# "doc" only into the plain install, "archive" (the archives' own layout) only into the
# archives, which CPack makes of the components it lists.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME programs)

# On Windows the programs stand at the top of the archive, to be copied where the host looks.
if(WIN32)
  set(SOTOWA_INSTALL_BIN .)
else()
  set(SOTOWA_INSTALL_BIN ${CMAKE_INSTALL_BINDIR})
endif()

# sotowa_program(TARGET DESCRIPTION): one of the three programs, made alike. Each is one
# self-contained executable: on Linux the C++ runtime and libgcc are linked in, so that it
# needs only the C library (and the dynamic linker has a fraction of the work at each start:
# the host starts the filter anew for every transformation, about 0.5 ms of the 5 ms a run
# takes on a file without circles); on Windows the toolchain file links everything in. Not
# under the sanitizers, whose runtime replaces the library's allocation. All three stand at
# the top of the build directory, where the host's setting, the scripts and the tests look
# for them, and on Windows carry the name, description and version that the file's
# properties show.
function(sotowa_program target description)
  if(NOT WIN32 AND NOT SOTOWA_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  install(TARGETS ${target} RUNTIME DESTINATION ${SOTOWA_INSTALL_BIN})
  if(WIN32)
    set(SOTOWA_RC_NAME ${target})
    set(SOTOWA_RC_DESCRIPTION ${description})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  endif()
endfunction()

# The user's README and manuals (see archive-documents.cmake), the pictures they show, the
# licence and the examples. The maintainers' documents of docs/ stay in the repository; every
# other document there is a manual, shipped as it is added.
include(${CMAKE_CURRENT_LIST_DIR}/archive-documents.cmake)
set(SOTOWA_MAINTAINERS_DOCUMENTS building.md changing.md how-it-works.md performance.md)
sotowa_archive_document(${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/archive/README.md)
file(GLOB manuals CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/docs ${PROJECT_SOURCE_DIR}/docs/*.md)
list(REMOVE_ITEM manuals ${SOTOWA_MAINTAINERS_DOCUMENTS})
set(SOTOWA_MANUALS)
foreach(manual IN LISTS manuals)
  sotowa_archive_document(${PROJECT_SOURCE_DIR}/docs/${manual} ${PROJECT_BINARY_DIR}/archive/docs/${manual})
  list(APPEND SOTOWA_MANUALS ${PROJECT_BINARY_DIR}/archive/docs/${manual})
endforeach()
foreach(place "archive;." "doc;${CMAKE_INSTALL_DOCDIR}")
  list(GET place 0 component)
  list(GET place 1 destination)
  if(component STREQUAL "archive")
    set(only EXCLUDE_FROM_ALL)
  else()
    set(only)
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/archive/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${destination}
    COMPONENT ${component} ${only})
  install(FILES ${SOTOWA_MANUALS} DESTINATION ${destination}/docs COMPONENT ${component} ${only})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${destination}/docs COMPONENT ${component} ${only}
    FILES_MATCHING PATTERN "*.png")
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION ${destination} COMPONENT ${component} ${only})
endforeach()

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
# One archive of the components listed, laid out as one tree.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENTS_ALL programs library archive)
include(CPack)
