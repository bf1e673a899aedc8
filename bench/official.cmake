obresti_add_bench(official_bench LIBS obresti_rates_refresh)
target_compile_definitions(official_bench PRIVATE OFFICIAL_ANSWERS="${PROJECT_SOURCE_DIR}/tests/rates/data/official")
