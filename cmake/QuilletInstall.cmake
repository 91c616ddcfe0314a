# Installation and the Debian package. The program and its read-only data live together in
# one program folder (lib/quillet), because the program looks for its data beside itself;
# bin/quillet links to it. The desktop integration goes to the standard places below share.
include(GNUInstallDirs)

set(QUILLET_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/quillet)
# quillet-cli runs its report command's program, quillet-report, from its own folder.
install(TARGETS quillet quillet-cli quillet-report quillet-updater RUNTIME DESTINATION ${QUILLET_PROGRAM_DIR})
install(FILES data/quillet.xde data/quillet.xuk data/quilletde.rtf data/quilletuk.rtf
        data/default.htt DESTINATION ${QUILLET_PROGRAM_DIR})
install(DIRECTORY data/samples DESTINATION ${QUILLET_PROGRAM_DIR})

# Relative links, so the staged tree and the package work wherever they are unpacked.
file(RELATIVE_PATH quillet_link_target ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${QUILLET_PROGRAM_DIR})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/links)
foreach(program quillet quillet-cli)
  file(CREATE_LINK ${quillet_link_target}/${program} ${CMAKE_BINARY_DIR}/links/${program} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/links/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

set(desktop ${CMAKE_SOURCE_DIR}/data/desktop)
install(FILES ${desktop}/org.example.quillet.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/org.example.quillet.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop}/quillet-aquon.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${desktop}/quillet.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(type application-x-aquon application-x-aquon-zip)
  install(FILES ${desktop}/application-x-aquon.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes RENAME ${type}.svg)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR "Marovia")
set(CPACK_PACKAGE_CONTACT "Marovia <info@quillet.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Prepare a club's entries for a swim meet")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The reports print in DejaVu Sans and DejaVu Sans Mono and embed them in their PDF files;
# without the package a report would come out in whatever font happens to be installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quillet.example")
set(CPACK_STRIP_FILES ON)
include(CPack)
