# Installing Sorvane as a desktop program, and its Debian package:
#   cmake --install BUILD        the programs, the desktop entry, the icon in
#                                the hicolor theme, man pages, and the sample
#                                settings file, copyright and changelog under
#                                share/doc/sorvane
#   cd BUILD && cpack -G DEB     sorvane_<version>_<arch>.deb, its library
#                                dependencies found by dpkg-shlibdeps
# scripts/package.sh does both.

if(NOT UNIX)
  return()  # Windows ships one .exe and has an installer of its own
endif()

include(GNUInstallDirs)
set(SORVANE_DATA "${PROJECT_SOURCE_DIR}/data")
set(SORVANE_DEBIAN "${PROJECT_SOURCE_DIR}/packaging/debian")
set(SORVANE_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/sorvane")

# The programs put on PATH, each with its man page data/man/<program>.1.
set(SORVANE_PROGRAMS sorvane-list sorvane-queue sorvane-demo)
if(SORVANE_WITH_GUI)
  list(APPEND SORVANE_PROGRAMS sorvane)
endif()

install(TARGETS ${SORVANE_PROGRAMS} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# A stripped install (cpack, cmake --install --strip) also drops the
# compilers' version notes in .comment, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${SORVANE_PROGRAMS})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

install(FILES "${SORVANE_DATA}/sorvane.ini" "${SORVANE_DEBIAN}/copyright"
        DESTINATION "${SORVANE_DOC_DIR}")

# Man pages and the changelog, compressed as Debian keeps them (gzip -n: no
# name or time stamp, so that builds are reproducible).
function(sorvane_gzip source packed)
  get_filename_component(folder "${packed}" DIRECTORY)
  add_custom_command(OUTPUT "${packed}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND sh -c "gzip -9nc < \"$0\" > \"$1\"" "${source}" "${packed}"
    DEPENDS "${source}" VERBATIM)
endfunction()

set(packed_pages "")
foreach(program ${SORVANE_PROGRAMS})
  set(page "${PROJECT_BINARY_DIR}/man/${program}.1.gz")
  sorvane_gzip("${SORVANE_DATA}/man/${program}.1" "${page}")
  list(APPEND packed_pages "${page}")
endforeach()
install(FILES ${packed_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# Without a Debian revision in its version the package is native: its
# changelog is changelog.gz, not changelog.Debian.gz.
set(changelog "${PROJECT_BINARY_DIR}/doc/changelog.gz")
sorvane_gzip("${SORVANE_DEBIAN}/changelog" "${changelog}")
install(FILES "${changelog}" DESTINATION "${SORVANE_DOC_DIR}")
add_custom_target(sorvane-docs ALL DEPENDS ${packed_pages} "${changelog}")

if(SORVANE_WITH_GUI)
  install(FILES "${SORVANE_DATA}/sorvane.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  set(theme "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
  install(FILES "${SORVANE_DATA}/icons/sorvane.svg" DESTINATION "${theme}/scalable/apps")

  # The PNG sizes drawn by the window's own code at build time
  # (sorvane-render-icon, tools/CMakeLists.txt).
  set(icon_args "")
  set(icon_files "")
  foreach(size 16 32 48 64 128 256)
    set(png "${PROJECT_BINARY_DIR}/icons/sorvane-${size}.png")
    list(APPEND icon_args ${size} "${png}")
    list(APPEND icon_files "${png}")
    install(FILES "${png}" DESTINATION "${theme}/${size}x${size}/apps" RENAME sorvane.png)
  endforeach()
  add_custom_command(OUTPUT ${icon_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/icons"
    COMMAND sorvane-render-icon ${icon_args}
    DEPENDS sorvane-render-icon VERBATIM)
  add_custom_target(sorvane-icons ALL DEPENDS ${icon_files})
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "queue browser for a Mercury mail server")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "One window over the queue folders of a Mercury mail transport server: a\n"
    "sortable grid of the jobs, and commands that delete them, move them to\n"
    "the error or wait queue, release them, open their files in an editor\n"
    "and open a file manager. Moves never replace a file. sorvane-list\n"
    "prints the same grid for scripts, or the selected jobs as records,\n"
    "and sorvane-queue holds, releases, fails or deletes them.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sorvane developers <sorvane@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(SORVANE_WITH_GUI)
  # No window opens without a platform plugin, and Qt only recommends them.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
