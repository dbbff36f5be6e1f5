# RE2, the matcher of the tools' selections: linear in the text, UTF-8,
# Unicode letter case. Gives the target sorvane::re2.
#
# A CMake package (the cross build's own re2, built by
# scripts/build-re2-mingw.sh and found through CMAKE_PREFIX_PATH) comes
# first; else Debian's libre2-dev through pkg-config. A cross build takes
# only the package: pkg-config would name the build machine's library.
find_package(re2 CONFIG QUIET)
if(TARGET re2::re2)
  add_library(sorvane::re2 ALIAS re2::re2)
elseif(CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "No re2 CMake package for this cross build. Build one with "
    "scripts/build-re2-mingw.sh ARCH PREFIX and configure with -DCMAKE_PREFIX_PATH=PREFIX "
    "-DCMAKE_FIND_ROOT_PATH=PREFIX (scripts/lib.sh's configure_mingw does both).")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SORVANE_RE2 REQUIRED IMPORTED_TARGET re2)
  add_library(sorvane::re2 ALIAS PkgConfig::SORVANE_RE2)
endif()
