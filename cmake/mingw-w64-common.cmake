# What both mingw-w64 toolchain files share; SORVANE_MINGW_TRIPLET names the
# target. Compilers are the posix-thread flavour (std::thread, std::mutex).
set(CMAKE_C_COMPILER ${SORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SORVANE_MINGW_TRIPLET}-windres)

# Libraries and packages come only from under the find roots: the mingw-w64
# sysroot, after any root given on the command line (scripts/lib.sh passes
# the prefix of the cross-built RE2).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${SORVANE_MINGW_TRIPLET})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wide-character API throughout; nothing from the runtime DLLs of the
# compiler (libgcc, libstdc++, libwinpthread) is needed beside the .exe.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the .exe tests under Wine.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(SORVANE_WINE NAMES ${SORVANE_WINE_NAMES} PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(SORVANE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SORVANE_WINE})
  endif()
endif()
