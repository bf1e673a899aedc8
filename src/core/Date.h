// Whole calendar days on std::chrono. A Date never carries a time of day.
#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(std::chrono::sys_days d) : days_(d) {}

    // Throws std::invalid_argument for a day that does not exist (31.2.2001).
    static Date fromYmd(int year, int month, int day);
    static constexpr Date fromSerial(long serial) { return Date(std::chrono::sys_days(std::chrono::days(serial))); }

    // Accepts "d.m.yyyy" (one or two digits for day and month) and "yyyy-mm-dd";
    // an ISO text may carry a time of day ("yyyy-mm-dd hh:mm[:ss]" or with 'T'), which is dropped.
    static std::optional<Date> parse(std::string_view text);

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

    int year() const;
    int month() const;
    int day() const;
    constexpr long serial() const { return static_cast<long>(days_.time_since_epoch().count()); }
    constexpr std::chrono::sys_days sysDays() const { return days_; }

    constexpr Date addDays(long n) const { return Date(days_ + std::chrono::days(n)); }
    // Calendar months; a day past the end of the target month becomes its last day (31.1. + 1 = 28./29.2.).
    Date addMonths(int n) const;
    // Days from this date to other (other - this).
    constexpr long daysTo(Date other) const { return other.serial() - serial(); }

    std::string toString() const;  // dd.MM.yyyy
    std::string toIso() const;      // yyyy-MM-dd

    constexpr auto operator<=>(const Date&) const = default;

private:
    std::chrono::sys_days days_{};
};

constexpr long operator-(Date a, Date b) { return a.serial() - b.serial(); }

// Date and time of day, used only for stamps (Config) and file names.
struct DateTime {
    Date date;
    int secondsOfDay = 0;

    static std::optional<DateTime> parse(std::string_view text);  // ISO "yyyy-mm-dd[ T]hh:mm[:ss]" or a date alone
    std::string toIso() const;     // yyyy-MM-ddThh:mm:ss
    std::string toString() const;  // dd.MM.yyyy hh:mm:ss
    auto operator<=>(const DateTime&) const = default;
};

}  // namespace orv
