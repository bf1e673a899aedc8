# A 20 000-row result exported to .xlsx (and HTML and text) through the menu commands.
if(OBRESTI_BUILD_GUI AND TARGET obresti_export_ui)
  obresti_add_bench(export_bench LIBS obresti_export_ui obresti_records)
  target_compile_definitions(export_bench PRIVATE OBRESTI_DATA="${PROJECT_SOURCE_DIR}/data")
endif()
