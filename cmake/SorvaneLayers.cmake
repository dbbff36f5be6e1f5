# One static library per layer of the program. A layer sees its own headers
# and, through the libraries it links, those of the layers below it, and
# nothing else: its include folder holds a single link to its own source
# folder, so `#include "app/..."` from a core file, or a Qt header from any
# layer that does not link Qt, fails to build.
#
# Sources named *_posix.cpp build only on POSIX systems, *_win32.cpp only on
# Windows; the rest of a layer is the same on both. EXCLUDE names
# files of the folder that are not part of the library (a program's main).
# SOURCE_DIR is the layer's folder when it is not src/<folder> (tools/).
function(sorvane_layer target folder)
  cmake_parse_arguments(LAYER "" "SOURCE_DIR" "EXCLUDE;DEPENDS" ${ARGN})
  if(NOT LAYER_SOURCE_DIR)
    set(LAYER_SOURCE_DIR "${PROJECT_SOURCE_DIR}/src/${folder}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${LAYER_SOURCE_DIR}/*.cpp")
  sorvane_system_sources(sources)
  foreach(file ${LAYER_EXCLUDE})
    list(REMOVE_ITEM sources "${LAYER_SOURCE_DIR}/${file}")
  endforeach()
  add_library(${target} STATIC ${sources})
  sorvane_include_root(${target} ${folder} "${LAYER_SOURCE_DIR}")
  if(LAYER_DEPENDS)
    target_link_libraries(${target} PUBLIC ${LAYER_DEPENDS})
  endif()
endfunction()

# Drops from the list `var` the sources of the other system: *_win32.cpp on
# POSIX, *_posix.cpp on Windows.
function(sorvane_system_sources var)
  set(sources ${${var}})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# Gives `target` (and what links it) the include root of `folder`: a folder
# under the build holding only the link <folder> -> `source_dir`, so that
# its headers are reached as "<folder>/name.h" and nothing beside them is.
function(sorvane_include_root target folder source_dir)
  set(root "${PROJECT_BINARY_DIR}/layers/${folder}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${source_dir}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
