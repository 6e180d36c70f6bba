# The libraries of the exact checks, shared by tests/exact and bench/peers, defined once by
# the top-level CMakeLists.txt before either directory (not in a cross build: both run on the
# build machine).
#   exact_cases   reading exchange files and results, and the case families (no CGAL)
#   exact_oracle  the exact union and the checks, only when CGAL (with GMP, MPFR) is found
# CGAL is looked for here, at the top, so that its imported targets are seen by both.
find_package(CGAL QUIET)

set(SOTOWA_EXACT_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(exact_cases STATIC ${SOTOWA_EXACT_DIR}/exchange_circles.cpp ${SOTOWA_EXACT_DIR}/families.cpp)
target_link_libraries(exact_cases PRIVATE sotowa_warnings)
target_include_directories(exact_cases PUBLIC ${SOTOWA_EXACT_DIR})
# Circles are read with the filter's own record reader, as a run reads them.
target_link_libraries(exact_cases PUBLIC sotowa_exchange)
target_compile_features(exact_cases PUBLIC cxx_std_20)

if(NOT CGAL_FOUND)
  message(STATUS "CGAL not found (Debian: libcgal-dev): the exact envelope checks and the CGAL peer are not built")
else()
  add_library(exact_oracle STATIC ${SOTOWA_EXACT_DIR}/exact_union.cpp ${SOTOWA_EXACT_DIR}/envelope_check.cpp)
  target_link_libraries(exact_oracle PRIVATE sotowa_warnings)
  target_include_directories(exact_oracle PUBLIC ${SOTOWA_EXACT_DIR})
  target_link_libraries(exact_oracle PUBLIC exact_cases PRIVATE CGAL::CGAL)
  target_compile_features(exact_oracle PUBLIC cxx_std_20)
  # CGAL's arrangements reach their faces and edges by casting from the base classes they
  # are stored as, which the vptr check of UndefinedBehaviorSanitizer reports as a wrong
  # downcast; the check is left out for the one file that instantiates them.
  set_source_files_properties(${SOTOWA_EXACT_DIR}/exact_union.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
endif()
