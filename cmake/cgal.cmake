# sotowa_cgal: what the envelope layer needs to build on CGAL's header-only triangulation.
# CGAL runs without GMP here, so that every build (the Windows one has no GMP) takes the
# same exact fallback and writes the same bytes.
if(NOT TARGET sotowa_cgal)
  add_library(sotowa_cgal INTERFACE)
  target_compile_definitions(sotowa_cgal INTERFACE CGAL_DISABLE_GMP)
endif()
# The interval filter of the exact predicates switches the rounding mode: the compiler must not
# fold or move floating-point operations across those switches.
if(TARGET sotowa_cgal AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(sotowa_cgal INTERFACE -frounding-math)
endif()
# A cross build sees only CGAL's and Boost's header trees of the build machine, never the
# rest of its /usr/include, whose headers are the build machine's own.
if(CMAKE_CROSSCOMPILING AND NOT SOTOWA_CGAL_HEADERS)
  set(SOTOWA_CGAL_HEADERS ${PROJECT_BINARY_DIR}/cgal-headers)
  file(MAKE_DIRECTORY ${SOTOWA_CGAL_HEADERS})
  foreach(tree CGAL boost)
    if(NOT EXISTS ${SOTOWA_CGAL_HEADERS}/${tree})
      file(CREATE_LINK /usr/include/${tree} ${SOTOWA_CGAL_HEADERS}/${tree} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(sotowa_cgal SYSTEM INTERFACE ${SOTOWA_CGAL_HEADERS})
endif()
