#include "core/Date.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace orv {
namespace {

using namespace std::chrono;

bool parseInt(std::string_view s, int& out) {
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::optional<Date> makeDate(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return std::nullopt;
    if (d > Date::daysInMonth(y, m)) return std::nullopt;
    return Date::fromYmd(y, m, d);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

std::optional<int> parseTimeOfDay(std::string_view t) {
    // hh:mm[:ss[.fff]]
    int h = 0, mi = 0, s = 0;
    if (t.size() < 5 || t[2] != ':') return std::nullopt;
    if (!parseInt(t.substr(0, 2), h) || !parseInt(t.substr(3, 2), mi)) return std::nullopt;
    if (t.size() >= 8) {
        if (t[5] != ':' || !parseInt(t.substr(6, 2), s)) return std::nullopt;
    }
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    return h * 3600 + mi * 60 + s;
}

}  // namespace

Date Date::fromYmd(int y, int m, int d) {
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)}, std::chrono::day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) throw std::invalid_argument("Neveljaven datum");
    return Date(sys_days(ymd));
}

bool Date::isLeapYear(int y) { return std::chrono::year{y}.is_leap(); }

int Date::daysInMonth(int y, int m) {
    static constexpr int table[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) throw std::invalid_argument("Neveljaven mesec");
    return (m == 2 && isLeapYear(y)) ? 29 : table[m - 1];
}

int Date::year() const { return static_cast<int>(year_month_day(days_).year()); }
int Date::month() const { return static_cast<int>(static_cast<unsigned>(year_month_day(days_).month())); }
int Date::day() const { return static_cast<int>(static_cast<unsigned>(year_month_day(days_).day())); }

Date Date::addMonths(int n) const {
    const year_month_day ymd(days_);
    long total = static_cast<long>(static_cast<int>(ymd.year())) * 12 + (static_cast<long>(static_cast<unsigned>(ymd.month())) - 1) + n;
    const int y = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
    const int m = static_cast<int>(total - static_cast<long>(y) * 12) + 1;
    int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
    const int last = daysInMonth(y, m);
    if (d > last) d = last;
    return fromYmd(y, m, d);
}

std::optional<Date> Date::parse(std::string_view text) {
    std::string_view s = trim(text);
    if (s.empty()) return std::nullopt;
    if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
        int y = 0, m = 0, d = 0;
        if (!parseInt(s.substr(0, 4), y) || !parseInt(s.substr(5, 2), m) || !parseInt(s.substr(8, 2), d))
            return std::nullopt;
        if (s.size() > 10) {
            if (s[10] != ' ' && s[10] != 'T') return std::nullopt;
            if (!parseTimeOfDay(s.substr(11))) return std::nullopt;
        }
        return makeDate(y, m, d);
    }
    // d.m.yyyy (a trailing dot or blank after the year is not accepted)
    const auto p1 = s.find('.');
    if (p1 == std::string_view::npos) return std::nullopt;
    const auto p2 = s.find('.', p1 + 1);
    if (p2 == std::string_view::npos) return std::nullopt;
    int d = 0, m = 0, y = 0;
    const auto ds = trim(s.substr(0, p1)), ms = trim(s.substr(p1 + 1, p2 - p1 - 1)), ys = trim(s.substr(p2 + 1));
    if (ds.size() > 2 || ms.size() > 2 || ys.size() != 4) return std::nullopt;
    if (!parseInt(ds, d) || !parseInt(ms, m) || !parseInt(ys, y)) return std::nullopt;
    return makeDate(y, m, d);
}

std::string Date::toString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day(), month(), year());
    return buf;
}

std::string Date::toIso() const {
    // written by hand: dates are formatted for every stored row
    const year_month_day ymd(days_);
    const int y = static_cast<int>(ymd.year());
    const auto m = static_cast<unsigned>(ymd.month()), d = static_cast<unsigned>(ymd.day());
    if (y < 0 || y > 9999) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, d);
        return buf;
    }
    std::string s(10, '-');
    s[0] = static_cast<char>('0' + y / 1000);
    s[1] = static_cast<char>('0' + y / 100 % 10);
    s[2] = static_cast<char>('0' + y / 10 % 10);
    s[3] = static_cast<char>('0' + y % 10);
    s[5] = static_cast<char>('0' + m / 10);
    s[6] = static_cast<char>('0' + m % 10);
    s[8] = static_cast<char>('0' + d / 10);
    s[9] = static_cast<char>('0' + d % 10);
    return s;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    std::string_view s = trim(text);
    auto d = Date::parse(s.substr(0, std::min<std::size_t>(s.size(), 10)));
    if (!d) {
        // dd.mm.yyyy hh:mm:ss
        const auto sp = s.find(' ');
        d = Date::parse(s.substr(0, sp));
        if (!d) return std::nullopt;
        if (sp == std::string_view::npos) return DateTime{*d, 0};
        auto t = parseTimeOfDay(trim(s.substr(sp + 1)));
        if (!t) return std::nullopt;
        return DateTime{*d, *t};
    }
    if (s.size() <= 10) return DateTime{*d, 0};
    if (s[10] != ' ' && s[10] != 'T') return std::nullopt;
    auto t = parseTimeOfDay(s.substr(11));
    if (!t) return std::nullopt;
    return DateTime{*d, *t};
}

std::string DateTime::toIso() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d", secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
    return date.toIso() + buf;
}

std::string DateTime::toString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
    return date.toString() + buf;
}

}  // namespace orv
