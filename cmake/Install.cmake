# What `cmake --install` lays down, and the Debian package CPack builds from it:
#   PREFIX/lib/vornpro/            the program folder: the programs and data/
#   PREFIX/bin/                    links to vornpro, pixo and vornrtf
#   PREFIX/share/applications/     desktop entries
#   PREFIX/share/icons/hicolor/    the icon
#   PREFIX/share/man/man1/         manual pages, compressed
#   PREFIX/share/metainfo/         AppStream metadata
#   PREFIX/share/vornpro/oskvarshared/  markers naming the program folder, read
#                                  after the user's own shared folder
#   PREFIX/share/doc/vornpro/      copyright and changelog
# Programs find their data from their own folder, so the tree may move as a whole.
include(GNUInstallDirs)

# Not CMAKE_INSTALL_LIBDIR: the programs find the package's markers at
# ../../share from their folder, and Debian's multiarch dir is one level deeper.
set(VORN_PROGRAM_DIR lib/vornpro)

if(VORN_GUI)
  install(TARGETS vornpro pixo dirnote RUNTIME DESTINATION ${VORN_PROGRAM_DIR})
endif()
install(TARGETS vornrtf RUNTIME DESTINATION ${VORN_PROGRAM_DIR})
if(VORN_GUI)
  # The updater carries the editor in an archive after its own bytes; strip
  # would cut it off, so it goes as a file (its parts are stripped before
  # packing when VORN_PACKAGE is on).
  install(PROGRAMS ${CMAKE_BINARY_DIR}/bin/updater-packaged DESTINATION ${VORN_PROGRAM_DIR} RENAME updater)
endif()
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/data/ DESTINATION ${VORN_PROGRAM_DIR}/data PATTERN .keep EXCLUDE)
if(VORN_PACKAGE)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/package/packaged DESTINATION ${VORN_PROGRAM_DIR})
endif()

# Launchers: relative links, so the installed tree can be relocated.
foreach(prog vornpro pixo vornrtf)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${prog}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"../${VORN_PROGRAM_DIR}/${prog}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ../${VORN_PROGRAM_DIR}/${prog}\")")
endforeach()

# Desktop entries and markers name the program folder under the prefix the
# install is run with (cmake --install --prefix, or CPack's /usr).
install(CODE "
  set(programs \"\${CMAKE_INSTALL_PREFIX}/${VORN_PROGRAM_DIR}\")
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(entry vornpro pixo)
    file(READ \"${CMAKE_SOURCE_DIR}/scripts/desktop/\${entry}.desktop.in\" text)
    string(REPLACE \"@PREFIX@\" \"\${programs}\" text \"\${text}\")
    file(WRITE \"\${root}/${CMAKE_INSTALL_DATADIR}/applications/\${entry}.desktop\" \"\${text}\")
    message(STATUS \"Installing: \${root}/${CMAKE_INSTALL_DATADIR}/applications/\${entry}.desktop\")
  endforeach()
  foreach(marker vornpro.tcb vornthumb1_0.tcb)
    file(WRITE \"\${root}/${CMAKE_INSTALL_DATADIR}/vornpro/oskvarshared/\${marker}\" \"\${programs}/\\r\\n\")
    message(STATUS \"Installing: \${root}/${CMAKE_INSTALL_DATADIR}/vornpro/oskvarshared/\${marker}\")
  endforeach()")

if(VORN_GUI)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_BINARY_DIR}/bin/data/icons/${size}x${size}/vornpro.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/metainfo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        FILES_MATCHING PATTERN "*.metainfo.xml")

# Manual pages and the changelog, compressed as Debian wants them (-n: no
# name or time inside, so the bytes do not change from build to build).
find_program(GZIP gzip REQUIRED)
set(VORN_MANUALS vornpro pixo vornrtf updater dirnote)
set(compressed)
foreach(page ${VORN_MANUALS})
  set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/docs/man/${page}.1 > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}.1
    VERBATIM)
  list(APPEND compressed ${out})
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/man/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/docs/package/changelog > ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/package/changelog
  VERBATIM)
add_custom_target(vorn_manuals ALL DEPENDS ${compressed} ${changelog})
install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/package/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vornpro)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornpro)
set(CPACK_PACKAGE_VERSION 3.0.2)
set(CPACK_PACKAGE_VENDOR "Vorn developers")
set(CPACK_PACKAGE_CONTACT "Vorn developers <vorn@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web page and script editor with live preview")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vorn Web Editor Pro is an editor for writing web sites by hand. It colours
HTML, PHP, JavaScript, VBScript, Pascal, SQL and XML as you type, previews
the page one second after typing stops, keeps web projects, snippet lists
and a generator of HTML fragments, and journals unsaved work.

The package also holds pixo, which turns a folder of JPEG pictures into
thumbnails and linked gallery pages, and vornrtf, the editor's colouring as
RTF on the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/vorn/vornpro")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
