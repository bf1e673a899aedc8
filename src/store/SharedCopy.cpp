/*
 * Checks both databases, then fills the empty target from the source, table by table, inside one
 * transaction of the target. Each table goes through the same steps: read, insert, set the
 * counter, read back, compare. An exception on the way also rolls back the rows of the tables
 * copied before it.
 */
#include "store/SharedCopy.h"

#include "store/StoreError.h"

#include <memory>

namespace orv::store {

SharedCopyReport copySharedDatabase(Database& from, Database& to) {
    if (from.kind() != DatabaseKind::Shared || to.kind() != DatabaseKind::Shared)
        throw StoreError(ErrorCode::General, "Prenese se le skupna baza v skupno bazo.");
    const auto tables = tablesOf(DatabaseKind::Shared);
    for (const TableDef* d : tables) {
        if (!from.tableExists(d->name)) throw StoreError(ErrorCode::NoSuchTable, tableUnavailableText(from, d->name), d->name);
        if (!to.tableExists(d->name)) to.createTable(*d);
        if (to.rowCount(d->name) > 0)
            throw StoreError(ErrorCode::General, "Ciljna skupna baza ni prazna (tabela " + d->name + " ima vrstice); prenos bi jih pomešal z "
                                                 "prenesenimi, zato se ne začne.", d->name);
    }
    std::vector<std::unique_ptr<Database::ExclusiveAccess>> held;
    // Taken before the first read and kept in a vector that lives until the function ends, so the
    // source stays held past the commit. If a later table cannot be locked, the exception drops
    // the locks already taken.
    for (const TableDef* d : tables) held.push_back(from.lockExclusive(d->name));

    SharedCopyReport report;
    to.transaction([&] {
        for (const TableDef* d : tables) {
            std::vector<std::string> fields;
            // One field list serves the read, the insert and the read back, so values line up by
            // position in all three.
            for (const FieldDef* f : d->storedFields()) fields.push_back(f->name);
            const QueryResult rows = from.orderedRows(d->name, fields, {});
            to.insertRows(d->name, fields, rows.rows);
            // The reset alone follows the highest number still present: with 40 left after 41 to
            // 43 were deleted, the next row would get 41.
            to.resetAutoInc(d->name);
            to.continueAutoIncAfter(d->name, from.autoIncCounter(d->name));  // a deleted row's number is not given again
            // Read back before the commit: the same rows in the same order, numbers included.
            const QueryResult copied = to.orderedRows(d->name, fields, {});
            // The sizes must agree before the loop below, which indexes both lists with the same
            // i.
            if (copied.rows.size() != rows.rows.size())
                throw StoreError(ErrorCode::General, "Tabela " + d->name + " ima po prenosu " + std::to_string(copied.rows.size()) + " vrstic namesto " +
                                                         std::to_string(rows.rows.size()) + "; prenos je preklican.", d->name);
            for (size_t i = 0; i < rows.rows.size(); ++i)
                if (copied.rows[i] != rows.rows[i])
                    throw StoreError(ErrorCode::General, "Vrstica " + std::to_string(i + 1) + " tabele " + d->name +
                                                             " se po prenosu razlikuje od izvorne; prenos je preklican.", d->name);
            report.tables.emplace_back(d->name, static_cast<std::int64_t>(rows.rows.size()));
        }
    });
    return report;
}

}  // namespace orv::store
