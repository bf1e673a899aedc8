obresti_add_bench(engines_bench LIBS obresti_engines)
target_compile_definitions(engines_bench PRIVATE OBRESTI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
