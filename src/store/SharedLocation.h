// Where the shared database lives. It is a folder of table files; an office may instead name a
// database server by its connection address (postgresql://user@host/db), in obresti.ini
// ([Baza] Skupna) or with --shared. Anything else in that setting is refused with a clear
// reason, never taken for the name of a folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::store {

// "postgresql://…" or "postgres://…" in any letter case.
bool isServerAddress(std::string_view location);
// The address with any password in it left out, fit to be shown and logged.
std::string addressWithoutPassword(std::string_view address);
// Why a server's address given where a folder is needed is not taken for a folder's name.
std::string serverNotAvailableText(std::string_view address);
// Why the shared database on the server at address cannot be used: the server holds none, or
// only part of one (the missing tables named). nullopt when every shared table is there.
// Nothing is made on the server: obresti-cli init or migrate-shared does that.
std::optional<std::string> incompleteServerText(const std::string& address);
// The value of [Baza] Skupna as the installation gives it (nullopt when not set): the server's
// address when it names one, nullopt when it is empty; throws StoreError with the reason for
// anything else (a folder is set with MrezniDir).
std::optional<std::string> sharedServerSetting(const std::optional<std::string>& value);

inline constexpr const char* SharedSettingSection = "Baza";
inline constexpr const char* SharedSettingKey = "Skupna";

}  // namespace orv::store
