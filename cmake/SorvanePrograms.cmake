# sorvane_program(TARGET [WIN32] SOURCES...): a program of the project,
# defined in the CMake file of its folder but built into the top of the build
# folder, where the scripts, the tests, the installer and the users look for
# sorvane, sorvane-list, sorvane-queue and sorvane-demo.
function(sorvane_program target)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")
endfunction()
