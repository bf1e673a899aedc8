# Backup and restore of a shared database with 10 000 saved calculations and 100 000 debt changes.
obresti_add_bench(backup_bench LIBS obresti_store)
