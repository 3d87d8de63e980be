# An installed copy runs from any folder and finds its assets where the install layout put them
# (the sanitizer preset installs with a games layout, bin=games and datadir=share/games).
add_test(NAME install_runs_from_anywhere
         COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check-install ${CMAKE_BINARY_DIR}
                 ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR} ${CMAKE_INSTALL_DATAROOTDIR})
set_tests_properties(install_runs_from_anywhere PROPERTIES LABELS e2e)
# The desktop entry and the software-centre entry are what desktops and software centres accept.
add_test(NAME packaging_entries_are_valid
         COMMAND sh -c "appstreamcli validate --no-net \"$0\" && desktop-file-validate \"$1\""
                 ${CMAKE_SOURCE_DIR}/packaging/org.tankmerge.TankMerge.metainfo.xml
                 ${CMAKE_SOURCE_DIR}/packaging/tankmerge.desktop)
set_tests_properties(packaging_entries_are_valid PROPERTIES LABELS unit)
