# The spreadsheet and table tool tests write workbooks with libxlsxwriter, a writer independent of
# our reader, and the tool tests drive the import logic of tables/tool.
if(NOT TARGET PkgConfig::XLSXWRITER)
  pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
endif()
if(TARGET engine_tests)
  target_link_libraries(engine_tests PRIVATE PkgConfig::XLSXWRITER)
endif()
if(TARGET game_tests)
  target_link_libraries(game_tests PRIVATE PkgConfig::XLSXWRITER)
  if(TARGET tabletool_lib)
    target_link_libraries(game_tests PRIVATE tabletool_lib)
  endif()
endif()
