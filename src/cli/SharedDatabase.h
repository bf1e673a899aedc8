// The shared database a command works on: a folder of table files, or a database server named
// by its address (postgresql://user@host/db; libpq reads the password from ~/.pgpass or
// PGPASSWORD, so it is never given here, nor printed).
#pragma once

#include "cli/Commands.h"
#include "store/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv::cli {

// --shared as given, else the server the installation's obresti.ini names, else the program's
// shared folder.
std::string sharedLocation(const Context& ctx, const std::optional<std::string>& given);
bool isServer(const std::string& location);
// As the output names it: a folder made absolute, a server's address without any password.
std::string shownLocation(const std::string& location);
// The shared tables the location lacks (every one for a folder that does not exist). Nothing is
// made on the server.
std::vector<std::string> missingSharedTables(const std::string& location);
// The shared database on a server, refused (Refused, nothing made there) when the server holds
// none or only part of one: init or migrate-shared makes it.
std::unique_ptr<store::Database> openSharedServer(const std::string& address);
// A folder's shared database (the tables found in it) or a server's, as openSharedServer.
std::unique_ptr<store::Database> openShared(const std::string& location);

}  // namespace orv::cli
