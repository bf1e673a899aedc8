# The charts of a 20 000-row result: DrawCharts, and DrawCharts with the chart painted.
if(OBRESTI_BUILD_GUI AND TARGET obresti_charts)
  obresti_add_bench(charts_bench LIBS obresti_charts obresti_records)
  target_compile_definitions(charts_bench PRIVATE OBRESTI_DATA="${PROJECT_SOURCE_DIR}/data")
endif()
