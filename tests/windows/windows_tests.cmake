# The core tests built for Windows and run under Wine (included from
# tests/CMakeLists.txt on WIN32 only).
#
# - GoogleTest is built from its sources (Debian: googletest) with the cross
#   compiler; no mingw build of it is packaged.
# - Tests whose fixtures need POSIX calls (files named *_posix.cpp: FIFOs,
#   links, sparse files, setenv) are left out; tests/windows/<layer>/*.cpp
#   join their layer's binary. The
#   Win32 window's layer has its tests here only (tests/windows/win32).
# - Each binary is one ctest test: a Wine start per test case would cost more
#   than the tests. All of them share one Wine prefix under the build folder,
#   set up by the wine_prefix fixture, which also makes the scratch drives
#   the tests write to (wine.env); one test at a time uses them.
# - The parity test compares sorvane-list.exe and sorvane-queue.exe with the
#   Linux tools built in SORVANE_LINUX_BUILD.

set(SORVANE_WINDOWS_TESTS ${CMAKE_CURRENT_LIST_DIR})
set(SORVANE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(SORVANE_LINUX_BUILD "" CACHE PATH
    "A Linux build folder holding sorvane-list and sorvane-demo, for the parity test")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SORVANE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(SORVANE_WINDOWS_SUPPORT_SOURCES
    ${SORVANE_WINDOWS_TESTS}/temp_drive_win32.cpp
    ${SORVANE_WINDOWS_TESTS}/run_tool_win32.cpp)

set(SORVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(SORVANE_WINE_DRIVES ${CMAKE_BINARY_DIR}/wine-drives)
# The Wine environment the scripts share (scripts/lib.sh wine_env reads the
# same file), with the run's own prefix.
set(SORVANE_WINE_ENV_FILE ${SORVANE_WINDOWS_TESTS}/wine.env)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SORVANE_WINE_ENV_FILE})
file(STRINGS ${SORVANE_WINE_ENV_FILE} SORVANE_WINE_SHARED_ENVIRONMENT REGEX "^[A-Za-z_][A-Za-z0-9_]*=")
set(SORVANE_WINE_ENVIRONMENT WINEPREFIX=${SORVANE_WINE_PREFIX} ${SORVANE_WINE_SHARED_ENVIRONMENT})

add_test(NAME wine_prefix_setup
  COMMAND ${SORVANE_WINDOWS_TESTS}/wine_prefix.sh start ${CMAKE_CROSSCOMPILING_EMULATOR}
          ${SORVANE_WINE_PREFIX} ${SORVANE_WINE_DRIVES})
add_test(NAME wine_prefix_cleanup
  COMMAND ${SORVANE_WINDOWS_TESTS}/wine_prefix.sh stop ${CMAKE_CROSSCOMPILING_EMULATOR}
          ${SORVANE_WINE_PREFIX} ${SORVANE_WINE_DRIVES})
set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine)

# `out`: the sources of `layer`'s binary for Windows.
function(sorvane_windows_test_sources layer out)
  set(sources ${${out}})
  list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  file(GLOB windows CONFIGURE_DEPENDS ${SORVANE_WINDOWS_TESTS}/${layer}/*.cpp)
  set(${out} ${sources} ${windows} PARENT_SCOPE)
endfunction()

function(sorvane_windows_under_wine test)
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "${SORVANE_WINE_ENVIRONMENT}"
    FIXTURES_REQUIRED wine
    RESOURCE_LOCK wine_drives
    TIMEOUT 600)
endfunction()

# Test cases that need a file system telling letter case apart: two files
# whose names differ only in case cannot both exist on Windows.
set(SORVANE_WINDOWS_FILTER_queue_tests
    -SafeRenameTest.MovesTheFileNamedAsWrittenWhenNamesDifferOnlyInCase)

# One test per binary, run by the emulator (Wine).
function(sorvane_windows_add_test target)
  set(filter)
  if(SORVANE_WINDOWS_FILTER_${target})
    set(filter --gtest_filter=${SORVANE_WINDOWS_FILTER_${target}})
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 ${filter})
  sorvane_windows_under_wine(${target})
endfunction()

# No program may register destructors of thread-local objects; checked on
# the built programs' symbols, without Wine.
add_test(NAME no_thread_exit_destructors
  COMMAND ${SORVANE_WINDOWS_TESTS}/no_thread_exit_destructors.sh ${CMAKE_NM}
          $<TARGET_FILE:sorvane> $<TARGET_FILE:sorvane-list> $<TARGET_FILE:sorvane-queue>)

# Each program's manifest and version, read back from its .exe.
get_property(programs GLOBAL PROPERTY SORVANE_WINDOWS_PROGRAMS)
get_property(icon_programs GLOBAL PROPERTY SORVANE_WINDOWS_ICON_PROGRAMS)
set(program_files "")
foreach(program IN LISTS programs)
  if(program IN_LIST icon_programs)
    list(APPEND program_files --icon)
  endif()
  list(APPEND program_files $<TARGET_FILE:${program}>)
endforeach()
add_test(NAME windows_resources
  COMMAND ${SORVANE_WINDOWS_TESTS}/resources.sh ${CMAKE_RC_COMPILER} ${PROJECT_VERSION}
          ${SORVANE_WINDOWS_ICON} ${program_files})

# The 64-bit installer (scripts/build-windows.sh) on 32-bit Windows: the
# 32-bit Wine (wine32:i386) in a prefix of its own.
find_program(SORVANE_WINE32 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND SORVANE_WINE32)
  add_test(NAME installer_refuses_32bit_windows
    COMMAND ${SORVANE_WINDOWS_TESTS}/installer_refusal.sh ${SORVANE_WINE32}
            ${CMAKE_BINARY_DIR}/Sorvane-Setup-${PROJECT_VERSION}.exe
            ${CMAKE_BINARY_DIR}/installer-refusal)
endif()

function(sorvane_windows_parity_test)
  # "EditPad.exe" beside the test binaries: the launcher's tests start it by
  # that name, and it writes down the command line it was given.
  add_executable(edit_pad_stub ${SORVANE_WINDOWS_TESTS}/edit_pad_stub.cpp)
  set_target_properties(edit_pad_stub PROPERTIES OUTPUT_NAME EditPad)
  add_dependencies(platform_tests edit_pad_stub)

  if(NOT SORVANE_LINUX_BUILD)
    message(STATUS "No SORVANE_LINUX_BUILD: the Windows parity test is left out")
    return()
  endif()
  add_test(NAME sorvane_list_parity
    COMMAND ${SORVANE_WINDOWS_TESTS}/parity.sh
            ${SORVANE_LINUX_BUILD}/sorvane-list ${SORVANE_LINUX_BUILD}/sorvane-demo
            $<TARGET_FILE:sorvane-list> ${CMAKE_BINARY_DIR}/parity
            ${SORVANE_LINUX_BUILD}/sorvane-queue $<TARGET_FILE:sorvane-queue>)
  sorvane_windows_under_wine(sorvane_list_parity)
  set_property(TEST sorvane_list_parity APPEND PROPERTY ENVIRONMENT
               SORVANE_WINE=${CMAKE_CROSSCOMPILING_EMULATOR})

  # The real window and the installer driven from outside (xdotool); the
  # installer is made by scripts/build-windows.sh beside sorvane.exe.
  add_test(NAME sorvane_end_to_end
    COMMAND ${SORVANE_WINDOWS_TESTS}/e2e.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
            ${CMAKE_BINARY_DIR} ${SORVANE_WINE_DRIVES} ${SORVANE_LINUX_BUILD}/sorvane-demo
            $<TARGET_FILE:edit_pad_stub>)
  sorvane_windows_under_wine(sorvane_end_to_end)

  # The window started over and over with its reader threads.
  add_test(NAME sorvane_reader_stress
    COMMAND ${SORVANE_WINDOWS_TESTS}/stress.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
            ${CMAKE_BINARY_DIR} ${SORVANE_WINE_DRIVES} ${SORVANE_LINUX_BUILD}/sorvane-demo)
  sorvane_windows_under_wine(sorvane_reader_stress)
endfunction()

# The journal, undo, the recycle folder and the check's exit codes, with
# the programs run under Wine on a small queue on the scratch drive P:.
add_test(NAME sorvane_journal_undo
  COMMAND ${SORVANE_WINDOWS_TESTS}/journal.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
          $<TARGET_FILE:sorvane-list> $<TARGET_FILE:sorvane-queue> ${SORVANE_WINE_DRIVES})
sorvane_windows_under_wine(sorvane_journal_undo)
