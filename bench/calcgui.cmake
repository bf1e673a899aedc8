if(OBRESTI_BUILD_GUI)
  obresti_add_bench(calcgui_bench LIBS obresti_calc_gui obresti_records)
  target_compile_definitions(calcgui_bench PRIVATE OBRESTI_DATA="${PROJECT_SOURCE_DIR}/data")
endif()
