// Reading rows straight from the pages of a damaged table file, without SQLite: what a repair
// keeps when the file can no longer be opened or walked through SQL (a zeroed first page, a
// truncated or overwritten stretch). Only records that decode exactly are returned; deciding
// which of them belong to a table is the caller's business.
#pragma once

#include "store/Value.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv::store {

struct SalvagedRecord {
    std::int64_t rowId = 0;
    std::vector<Value> values;  // NULL, integer, real, text or blob as stored
    // From a page that did not decode cleanly (a cell that would not decode, space on the page
    // unaccounted for, a page SQLite's check names): its values may be altered.
    bool doubtful = false;
};

struct SalvagedFile {
    // The records of the named table's own b-tree when the first page still names it; then those
    // of every other table leaf page that no other b-tree and no free list claims, each rowid
    // once (the tree's record wins).
    std::vector<SalvagedRecord> records;
    // sqlite_sequence's counter for the table, when it could be read.
    std::optional<std::int64_t> sequence;
    bool headerReadable = false;
};

// damagedPages: pages a check of the file named as damaged (their records are doubtful).
SalvagedFile salvageTableFile(const std::filesystem::path& file, const std::string& table, const std::vector<std::uint32_t>& damagedPages = {});

}  // namespace orv::store
