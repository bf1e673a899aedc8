# The loans tab in the window: a long plan computed, stored and shown, and printed to PDF.
if(OBRESTI_BUILD_GUI AND TARGET obresti_app_gui)
  obresti_add_bench(loanpage_bench LIBS obresti_app_gui obresti_records)
  target_compile_definitions(loanpage_bench PRIVATE OBRESTI_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
endif()
