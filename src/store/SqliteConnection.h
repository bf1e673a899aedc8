// The SQLite engine under a Database: the connection it holds. Only the store's own code and
// the tests of the table files include this; the store's interface names no engine type.
#pragma once

#include "store/Database.h"

#include <sqlite3.h>

namespace orv::store {

struct Database::Connection {
    sqlite3* db = nullptr;
};

struct ConnectionAccess {
    static sqlite3* handle(const Database& d) { return d.conn_->db; }
    static ServerDatabase* server(const Database& d) { return d.server_.get(); }
};

}  // namespace orv::store
