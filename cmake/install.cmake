# `cmake --install`: the program and the dictionary tool in bin/, the default
# dictionaries with their CONFIG.EJ in share/ej/ (read-only: the user's own
# dictionary is made from them in $XDG_DATA_HOME/ej on first use), the manual
# page in share/man/man1 and the README with the data licences in
# share/doc/ej. The program finds share/ej beside its own bin/ folder, so the
# prefix can be chosen at install time.
include(GNUInstallDirs)
install(TARGETS ej ejdict RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/dict/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/ej
        FILES_MATCHING
        PATTERN "CONFIG.EJ"
        PATTERN "*.DBA"
        PATTERN "*.DBB"
        PATTERN "EJDIC.*" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/samples/SAMPLE.TXT DESTINATION ${CMAKE_INSTALL_DATADIR}/ej)
install(FILES ${PROJECT_SOURCE_DIR}/doc/ej.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
