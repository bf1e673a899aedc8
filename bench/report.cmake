# The printed specification: 10 000 rows written to PDF, and the preview showing its first page.
if(OBRESTI_BUILD_GUI)
  obresti_add_bench(report_bench LIBS obresti_report_ui)
  target_compile_definitions(report_bench PRIVATE OBRESTI_SOURCE_DATA="${PROJECT_SOURCE_DIR}/data")
endif()
