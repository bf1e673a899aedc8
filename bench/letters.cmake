# Letters: a long letter read into the editor, and a letter filled in and written to PDF.
if(OBRESTI_BUILD_GUI)
  obresti_add_bench(letters_bench LIBS obresti_report_ui)
  target_compile_definitions(letters_bench PRIVATE OBRESTI_SOURCE_DATA="${PROJECT_SOURCE_DIR}/data")
endif()
