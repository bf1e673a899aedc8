# A 20 000-row result written with its context to .xlsx (and HTML), without a window.
obresti_add_bench(result_export_bench LIBS obresti_export obresti_calc)
