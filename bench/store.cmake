obresti_add_bench(store_bench LIBS obresti_records obresti_store)
target_compile_definitions(store_bench PRIVATE OBRESTI_DATA="${PROJECT_SOURCE_DIR}/data")
