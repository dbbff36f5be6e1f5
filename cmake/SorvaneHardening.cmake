# Hardening of every Linux binary, as Debian builds its packages: a position
# independent executable, fortified libc calls, the strong stack protector
# (and stack clash and control flow protection where the compiler has them),
# and relocations read-only and bound before main. Fortification needs an
# optimised build, so Debug builds keep plain flags (and easy debugging).
# Other systems, the mingw-w64 cross build among them, are left as they are.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
# -U first: some compilers define their own level of _FORTIFY_SOURCE.
add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
                    "$<${optimised}:-fstack-protector-strong>")
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "SORVANE_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    add_compile_options("$<${optimised}:${flag}>")
  endif()
endforeach()
add_link_options("$<${optimised}:LINKER:-z,relro,-z,now>")
