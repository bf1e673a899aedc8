obresti_add_bench(calc_bench LIBS obresti_calc obresti_records)
target_compile_definitions(calc_bench PRIVATE OBRESTI_DATA="${PROJECT_SOURCE_DIR}/data")
