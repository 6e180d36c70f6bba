# CGAL for the engine: the INTERFACE target sotowa_cgal, header-only and without GMP or MPFR,
# so that both builds, Linux and the MinGW-w64 cross build (which has no GMP package), link
# nothing of it and sotowa stays one self-contained executable. CGAL's exact predicates then
# fall back on its own and Boost's multiprecision numbers.
#
# The compiler sees an include root in the build tree that holds links to CGAL's and Boost's
# header trees and nothing else: the cross compiler must never see the host's /usr/include
# (its C library and its GMP would build and then fail at run time), and the native build
# takes the same root so that both compile the same headers. The root is a SYSTEM include,
# so the warnings of CGAL's and Boost's headers do not show under -Wall -Wextra (-Werror).
#
# SOTOWA_CGAL_HEADERS: the directory holding CGAL/ and boost/ (Debian: libcgal-dev, which
# brings libboost-dev).
set(SOTOWA_CGAL_HEADERS /usr/include CACHE PATH "The directory that holds the CGAL/ and boost/ header trees")
foreach(tree CGAL/version.h boost/version.hpp)
  if(NOT EXISTS ${SOTOWA_CGAL_HEADERS}/${tree})
    message(FATAL_ERROR "No ${SOTOWA_CGAL_HEADERS}/${tree}: the engine needs CGAL's headers "
                        "(Debian: apt-get install libcgal-dev), or set SOTOWA_CGAL_HEADERS")
  endif()
endforeach()

set(SOTOWA_CGAL_ROOT ${PROJECT_BINARY_DIR}/cgal-headers)
file(MAKE_DIRECTORY ${SOTOWA_CGAL_ROOT})
foreach(tree CGAL boost)
  file(CREATE_LINK ${SOTOWA_CGAL_HEADERS}/${tree} ${SOTOWA_CGAL_ROOT}/${tree} SYMBOLIC)
endforeach()

add_library(sotowa_cgal INTERFACE)
target_include_directories(sotowa_cgal SYSTEM INTERFACE ${SOTOWA_CGAL_ROOT})
# CGAL_DISABLE_GMP and CGAL_NO_GMP keep CGAL from GMP, MPFR and CORE even where their
# headers are installed (tests/unit/regular_triangulation_test.cpp refuses to build if any
# of them comes in).
target_compile_definitions(sotowa_cgal INTERFACE CGAL_DISABLE_GMP=1 CGAL_NO_GMP=1)
target_compile_features(sotowa_cgal INTERFACE cxx_std_20)
# The interval filter of the exact predicates switches the rounding mode: the compiler must not
# fold or move floating-point operations across those switches. WebAssembly rounds to nearest
# only: there CGAL's intervals are widened by a unit in the last place at each operation
# instead (docs/how-it-works.md says why they stay sound), and a filter that cannot decide
# throws, so the browser's build has exceptions on.
if(EMSCRIPTEN)
  target_compile_definitions(sotowa_cgal INTERFACE CGAL_ALWAYS_ROUND_TO_NEAREST=1)
  target_compile_options(sotowa_cgal INTERFACE -fexceptions)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(sotowa_cgal INTERFACE -frounding-math)
endif()
