obresti_add_bench(shared_engines_bench LIBS obresti_records obresti_calc obresti_store)
# the private cluster of the server tests
target_include_directories(shared_engines_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
