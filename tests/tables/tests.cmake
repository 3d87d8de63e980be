# The spreadsheet and table tool tests write workbooks with libxlsxwriter, a writer independent of
# our reader, and the tool tests drive the import logic of tables/tool.
if(NOT TARGET PkgConfig::XLSXWRITER)
  pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
endif()
target_link_libraries(engine_tests PRIVATE PkgConfig::XLSXWRITER)
target_link_libraries(game_tests PRIVATE PkgConfig::XLSXWRITER tabletool_lib)
