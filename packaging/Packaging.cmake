# The installed form: both programs in bin/, the installation data in share/orvena-rudivud (the
# program finds it there from its own folder), the menu entry, the icon, AppStream metainfo,
# man pages, bash completion; and the Debian package built from it with `cpack -G DEB`.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/orvena-rudivud)

set(OBRESTI_SHARE ${CMAKE_INSTALL_DATADIR}/orvena-rudivud)
set(OBRESTI_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

if(TARGET obresti)
  install(TARGETS obresti RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS obresti-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# rates/ (without the notes on their sources, which the package's documentation carries), letters/,
# the report project template, the notes, the manual
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${OBRESTI_SHARE} PATTERN "SOURCES.md" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/data/rates/SOURCES.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME VIRI-OBRESTNIH-MER.md)

install(FILES ${OBRESTI_PACKAGING}/si.orvena.Rudivud.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${OBRESTI_PACKAGING}/si.orvena.Rudivud.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${OBRESTI_PACKAGING}/orvena-rudivud.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${OBRESTI_PACKAGING}/orvena-rudivud-256.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME orvena-rudivud.png)
install(FILES ${OBRESTI_PACKAGING}/obresti-cli.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME obresti-cli)

# Debian's documentation files, compressed as policy asks (gzip -n: no name or time stamp inside)
set(OBRESTI_DOCS ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${OBRESTI_DOCS})
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${OBRESTI_DOCS}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${OBRESTI_PACKAGING}/changelog > ${OBRESTI_DOCS}/changelog.gz
  DEPENDS ${OBRESTI_PACKAGING}/changelog VERBATIM)
add_custom_command(OUTPUT ${OBRESTI_DOCS}/obresti.1.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${OBRESTI_PACKAGING}/obresti.1 > ${OBRESTI_DOCS}/obresti.1.gz
  DEPENDS ${OBRESTI_PACKAGING}/obresti.1 VERBATIM)
set(OBRESTI_MANPAGES ${OBRESTI_DOCS}/obresti.1.gz)
# obresti-cli's page is made from its own --help, so it says what the program says.
find_program(HELP2MAN_PROGRAM help2man)
if(HELP2MAN_PROGRAM)
  add_custom_command(OUTPUT ${OBRESTI_DOCS}/obresti-cli.1.gz
    # in a UTF-8 locale (in the C locale help2man writes every č, š and ž as '?'), its own
    # arguments read as UTF-8 too (PERL_UNICODE=A), or the name and manual come out doubly encoded
    COMMAND ${CMAKE_COMMAND} -E env PERL_UNICODE=A ${HELP2MAN_PROGRAM} --no-info --locale=C.UTF-8 --section=1 --name=izračun\ obresti\ brez\ okna
            --manual=Uporabniški\ ukazi --source=Orvena-Rudivud --output=${OBRESTI_DOCS}/obresti-cli.1 $<TARGET_FILE:obresti-cli>
    COMMAND ${GZIP_PROGRAM} -9nf ${OBRESTI_DOCS}/obresti-cli.1
    DEPENDS obresti-cli VERBATIM)
  list(APPEND OBRESTI_MANPAGES ${OBRESTI_DOCS}/obresti-cli.1.gz)
else()
  message(STATUS "help2man ni nameščen: paket bo brez strani priročnika za obresti-cli")
endif()
add_custom_target(obresti_package_docs ALL DEPENDS ${OBRESTI_DOCS}/changelog.gz ${OBRESTI_MANPAGES})
install(FILES ${OBRESTI_MANPAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${OBRESTI_DOCS}/changelog.gz ${OBRESTI_PACKAGING}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvena-rudivud)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvena Software")
set(CPACK_PACKAGE_CONTACT "Orvena Software <podpora@orvena.si>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interest on money claims under Slovenian rules")
# The synopsis above is the first line; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvena-Rudivud computes default (late-payment) and contractual interest on
money claims under Slovenian rules, with debt changes, revaluation and the
tolar-to-euro changeover, and amortisation plans of loans. It keeps partners
and saved calculations in a database that several workstations share from a
network folder, and prints a formal specification of interest (PDF, RTF,
e-mail) in Slovenian.

The package holds the window (obresti) and the command line (obresti-cli).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvena.si/rudivud/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: opening files and mail hand-over, the fonts the PDFs embed, Qt's own
# dialogs in Slovenian and its window-system plug-ins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-dejavu-core, fonts-liberation2, qt6-translations-l10n, qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/program/;/\\\\.git/")
include(CPack)
