// Small builders for engine tests: dates, rate rows, debt changes.
#pragma once

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Date.h"
#include "engines/Types.h"

namespace orv::engines::test {

// An amount in whole cents, half away from zero: how the engines round every amount they show.
inline double c(double x) {
    const double r = std::round(x * 100.0) / 100.0;
    return r == 0.0 ? 0.0 : r;
}

// A running total in cents: each part rounded, and the total again after each addition.
template <class... T>
inline double csum(T... parts) {
    double s = 0.0;
    ((s = c(s + c(parts))), ...);
    return s;
}

inline Date d(const char* text) {
    auto v = Date::parse(text);
    if (!v) throw std::invalid_argument(text);
    return *v;
}

// A default-interest request over [from, to] by the method, 1000 unless told.
inline DefaultRequest request(const char* from, const char* to, int method, double amount = 1000) {
    DefaultRequest rq;
    rq.Method = method;
    rq.DateFrom = d(from);
    rq.DateTo = d(to);
    rq.Amount = amount;
    return rq;
}

inline ZobrestRow zob(const char* from, const char* to, double rate) { return {d(from), d(to), rate, {}, {}, {}}; }

inline TomRow tom(const char* from, const char* to, double monthly, std::optional<double> annual) {
    return {d(from), d(to), monthly, {}, annual, {}};
}

inline RobrestRow rob(const char* from, const char* to, double r) { return {d(from), d(to), r, {}, {}, {}}; }

// decrease = Znesek, increase = Dolg
inline DebtChange change(const char* date, double decrease, double increase,
                         std::optional<std::string> note = std::nullopt, std::string valuta = "EUR") {
    return {d(date), decrease, increase, std::move(valuta), std::move(note)};
}

inline std::vector<std::string> kinds(const EngineResult& r) {
    std::vector<std::string> out;
    for (const auto& row : r.rows) out.push_back(row.IND);
    return out;
}

inline double sumInterest(const EngineResult& r) {
    double s = 0;
    for (const auto& row : r.rows)
        if (row.IND != "EUR" && row.IND != "PLC") s += row.O_REAL;
    return s;
}

}  // namespace orv::engines::test
