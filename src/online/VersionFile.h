// The version file "Verzija.txt" of the download server: in its section "ORVENA OBRESTI" the
// stamp FileAge of the new version (the file system's packed date and time: the date in the
// high 16 bits, the time in the low 16) and the links of the updater program.
#pragma once

#include "core/Date.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orv::online {

inline constexpr const char* VersionFileName = "Verzija.txt";
inline constexpr const char* VersionSection = "ORVENA OBRESTI";

struct VersionOffer {
    std::int64_t stamp = 0;  // 0: no update
    std::string link;        // DownloadLink in debug mode, WebDownloadLink otherwise (empty when missing)
    std::string status;      // "Na voljo je posodobitev: " + the stamp as date and time
};

// ReadVersionFile: the stamp offered when it is above the installed one, otherwise 0. A file
// without the section or without FileAge (or with one that is not a number) offers nothing.
VersionOffer ReadVersionFile(const std::filesystem::path& file, std::int64_t installed, bool debugMode);

// The packed date and time as a date and time; nullopt for a stamp that is no valid date.
std::optional<DateTime> packedStampToDateTime(std::int64_t stamp);
// And back (seconds rounded down to even ones, as the form keeps them).
std::int64_t dateTimeToPackedStamp(const DateTime& at);

}  // namespace orv::online
