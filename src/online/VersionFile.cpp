#include "online/VersionFile.h"

#include "core/Text.h"
#include "platform/IniFile.h"

#include <charconv>

namespace orv::online {

std::optional<DateTime> packedStampToDateTime(std::int64_t stamp) {
    if (stamp <= 0 || stamp > 0xFFFFFFFFLL) return std::nullopt;
    const auto v = static_cast<std::uint32_t>(stamp);
    const std::uint32_t date = v >> 16, time = v & 0xFFFFu;
    const int year = 1980 + static_cast<int>(date >> 9), month = static_cast<int>((date >> 5) & 0xF), day = static_cast<int>(date & 0x1F);
    const int hour = static_cast<int>(time >> 11), minute = static_cast<int>((time >> 5) & 0x3F), second = 2 * static_cast<int>(time & 0x1F);
    if (month < 1 || month > 12 || day < 1 || day > Date::daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return DateTime{Date::fromYmd(year, month, day), hour * 3600 + minute * 60 + second};
}

std::int64_t dateTimeToPackedStamp(const DateTime& at) {
    const int s = at.secondsOfDay;
    const std::uint32_t date = static_cast<std::uint32_t>(((at.date.year() - 1980) << 9) | (at.date.month() << 5) | at.date.day());
    const std::uint32_t time = static_cast<std::uint32_t>(((s / 3600) << 11) | ((s / 60 % 60) << 5) | ((s % 60) / 2));
    return static_cast<std::int64_t>((date << 16) | time);
}

VersionOffer ReadVersionFile(const std::filesystem::path& file, std::int64_t installed, bool debugMode) {
    VersionOffer offer;
    const auto ini = platform::IniFile::read(file);
    if (!ini) return offer;
    std::int64_t offered = 0;
    if (const auto text = ini->value(VersionSection, "FileAge")) {
        const std::string t = trimmed(*text);
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), offered);
        if (ec != std::errc() || end != t.data() + t.size()) offered = 0;
    }
    if (installed >= offered) return offer;
    offer.stamp = offered;
    offer.link = ini->value(VersionSection, debugMode ? "DownloadLink" : "WebDownloadLink").value_or(std::string());
    const auto at = packedStampToDateTime(offered);
    offer.status = "Na voljo je posodobitev: " + (at ? at->toString() : std::to_string(offered));
    return offer;
}

}  // namespace orv::online
