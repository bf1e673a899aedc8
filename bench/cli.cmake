obresti_add_bench(cli_bench LIBS obresti_core)
target_compile_definitions(cli_bench PRIVATE OBRESTI_CLI="$<TARGET_FILE:obresti-cli>" OBRESTI_DATA="${PROJECT_SOURCE_DIR}/data")
add_dependencies(cli_bench obresti-cli)
