# The Windows resources of each program: one .rc per .exe, made from
# packaging/windows/program.rc.in, holding the application manifest
# (packaging/windows/sorvane.manifest), VERSIONINFO from project(VERSION)
# and, with ICON, the envelope as the program's first icon group.
#   sorvane_windows_resources(TARGET "File description" [ICON])
# The targets so given are kept in the global property
# SORVANE_WINDOWS_PROGRAMS, those with ICON also in
# SORVANE_WINDOWS_ICON_PROGRAMS (the tests read their resources back).

if(NOT WIN32)
  return()
endif()
enable_language(RC)

set(SORVANE_WINDOWS_PACKAGING "${PROJECT_SOURCE_DIR}/packaging/windows")

function(sorvane_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "ICON" "" "")
  set(SORVANE_RC_NAME "${target}")
  set(SORVANE_RC_FILE "${target}.exe")
  set(SORVANE_RC_DESCRIPTION "${description}")
  set(SORVANE_RC_MANIFEST "${SORVANE_WINDOWS_PACKAGING}/sorvane.manifest")
  # a.b.c.d with the missing parts 0
  set(parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
      ${PROJECT_VERSION_TWEAK})
  set(numbers "")
  foreach(part IN LISTS parts)
    if(part STREQUAL "")
      set(part 0)
    endif()
    list(APPEND numbers ${part})
  endforeach()
  list(LENGTH numbers count)
  while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  string(JOIN "," SORVANE_RC_VERSION_COMMAS ${numbers})
  set(SORVANE_RC_ICON "")
  set(depends "${SORVANE_RC_MANIFEST}")
  if(arg_ICON)
    set(SORVANE_RC_ICON "1 ICON \"${SORVANE_WINDOWS_ICON}\"")
    list(APPEND depends "${SORVANE_WINDOWS_ICON}")
    set_property(GLOBAL APPEND PROPERTY SORVANE_WINDOWS_ICON_PROGRAMS ${target})
  endif()
  set(rc "${PROJECT_BINARY_DIR}/resources/${target}.rc")
  configure_file("${SORVANE_WINDOWS_PACKAGING}/program.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_property(GLOBAL APPEND PROPERTY SORVANE_WINDOWS_PROGRAMS ${target})
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()
