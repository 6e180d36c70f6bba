# The layers of src/ each build into a static library of their own. A layer's headers are
# found as "LAYER/file.h" through an include root that holds that layer alone (and the
# limits header), and a library hands its root on only to what links it: so a layer sees
# the headers of the layers below it and no others, and an include that points up does not
# build.
set(SOTOWA_LAYER_ROOTS ${PROJECT_BINARY_DIR}/layers)
file(MAKE_DIRECTORY ${SOTOWA_LAYER_ROOTS}/limits)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/sotowa_limits.h ${SOTOWA_LAYER_ROOTS}/limits/sotowa_limits.h
     COPY_ON_ERROR SYMBOLIC)

# sotowa_layer(NAME SOURCES file... LINKS lower-layer-target...) makes the target
# sotowa_NAME from src/NAME. The layers are listed, in the order made, in the global property
# SOTOWA_LAYERS, and each target's property SOTOWA_LAYER_SEES names the layers whose headers
# it sees: itself and every layer below it. The checks of the layering and the fuzz build
# read the two, so that a new layer is checked and fuzzed without being named again.
function(sotowa_layer name)
  cmake_parse_arguments(LAYER "" "" "SOURCES;LINKS" ${ARGN})
  set(root ${SOTOWA_LAYER_ROOTS}/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${root}/${name} COPY_ON_ERROR SYMBOLIC)
  add_library(sotowa_${name} STATIC ${LAYER_SOURCES})
  # The warnings go with the build only: the C library's objects come from layers.
  target_link_libraries(sotowa_${name} PRIVATE $<BUILD_INTERFACE:sotowa_warnings>)
  target_include_directories(sotowa_${name} PUBLIC ${root} ${SOTOWA_LAYER_ROOTS}/limits)
  target_link_libraries(sotowa_${name} PUBLIC ${LAYER_LINKS})
  set(sees ${name})
  foreach(link IN LISTS LAYER_LINKS)
    get_target_property(below ${link} SOTOWA_LAYER_SEES)
    list(APPEND sees ${below})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  set_target_properties(sotowa_${name} PROPERTIES SOTOWA_LAYER_SEES "${sees}")
  set_property(GLOBAL APPEND PROPERTY SOTOWA_LAYERS ${name})
endfunction()
