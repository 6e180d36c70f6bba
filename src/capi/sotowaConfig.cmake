# find_package(sotowa): sotowa::sotowa, the shared library, and sotowa::sotowa_static; both
# bring the directory of sotowa.h. The static library needs the C++ runtime of its build
# (link it with a C++ compiler, or add the C++ library).
include(${CMAKE_CURRENT_LIST_DIR}/sotowaTargets.cmake)
