# Start-up of the application: both databases opened and verified, the window shown.
if(OBRESTI_BUILD_GUI AND TARGET obresti_app_gui)
  obresti_add_bench(app_bench LIBS obresti_app_gui obresti_records)
  target_compile_definitions(app_bench PRIVATE OBRESTI_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
endif()
