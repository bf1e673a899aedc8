# Saved calculations: saving and reloading one with 10 000 debt changes, and the page
# "Shranjeno" over 10 000 saved calculations.
if(OBRESTI_BUILD_GUI AND TARGET obresti_app_gui)
  obresti_add_bench(saved_bench LIBS obresti_app_gui obresti_records)
  target_compile_definitions(saved_bench PRIVATE OBRESTI_DATA="${PROJECT_SOURCE_DIR}/data")
endif()
