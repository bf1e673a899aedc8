// Moving an office's shared database between a folder of table files and a server, either way.
#pragma once

#include "store/Database.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orv::store {

struct SharedCopyReport {
    std::vector<std::pair<std::string, std::int64_t>> tables;  // each shared table and its rows copied
};

// Copies every shared table of `from` into `to` in one transaction of `to`: the rows in their
// entry order, with their numbers, the AutoInc counters following the highest. `to` must hold
// no rows at all. Before the commit every table is read back and compared with the source,
// row by row and number by number; a difference refuses the copy and leaves `to` as it was.
// `from` is only read, and its tables are held to themselves meanwhile, so that no
// workstation writes into them half-way (11013 while one has a table open). Throws StoreError.
SharedCopyReport copySharedDatabase(Database& from, Database& to);

}  // namespace orv::store
