# One static library per layer of the program. A layer sees its own headers
# and, through the libraries it links, those of the layers below it, and
# nothing else: its include folder holds a single link to its own source
# folder, so `#include "app/..."` from a core file, or a Qt header from any
# layer that does not link Qt, fails to build.
#
# Sources named *_posix.cpp build only on POSIX systems, *_win32.cpp only on
# Windows; the rest of a layer is the same on both. EXCLUDE names
# files of the folder that are not part of the library (a program's main).
function(sorvane_layer target folder)
  cmake_parse_arguments(LAYER "" "" "EXCLUDE;DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  foreach(file ${LAYER_EXCLUDE})
    list(REMOVE_ITEM sources "${PROJECT_SOURCE_DIR}/src/${folder}/${file}")
  endforeach()
  add_library(${target} STATIC ${sources})
  set(root "${PROJECT_BINARY_DIR}/layers/${folder}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
  if(LAYER_DEPENDS)
    target_link_libraries(${target} PUBLIC ${LAYER_DEPENDS})
  endif()
endfunction()
