// Where the shared database lives. It is a folder of table files; an office may instead name a
// database server by its connection address (postgresql://user@host/db), in obresti.ini
// ([Baza] Skupna) or with --shared. The command line opens one named with --shared; the window
// does not yet, so the setting is recognised and refused with a clear reason, never taken for
// the name of a folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::store {

// "postgresql://…" or "postgres://…" in any letter case.
bool isServerAddress(std::string_view location);
// The address with any password in it left out, fit to be shown and logged.
std::string addressWithoutPassword(std::string_view address);
// "Skupna baza je nastavljena na strežnik …": why the program does not open it and what to do.
std::string serverNotAvailableText(std::string_view address);
// The value of [Baza] Skupna as the installation gives it (nullopt when not set): throws
// StoreError with the reason when it names a server, or anything this build cannot use.
void refuseUnusableSharedSetting(const std::optional<std::string>& value);

inline constexpr const char* SharedSettingSection = "Baza";
inline constexpr const char* SharedSettingKey = "Skupna";

}  // namespace orv::store
