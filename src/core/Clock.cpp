#include "core/Clock.h"

#include <ctime>

namespace orv {

DateTime SystemClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return DateTime{Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                    local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
}

Date SystemClock::today() const { return now().date; }

}  // namespace orv
