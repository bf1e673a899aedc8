// A field value as the tables hold it: empty (null), or one of the stored kinds.
#pragma once

#include "core/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orv::store {

using Blob = std::vector<unsigned char>;

class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Date, DateTime, Blob>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Date d) : v_(d) {}
    Value(DateTime d) : v_(d) {}
    Value(Blob b) : v_(std::move(b)) {}
    template <typename T>
    Value(const std::optional<T>& o) {
        if (o) *this = Value(*o);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    const Storage& storage() const { return v_; }

    // Conversions a reader expects; a null gives the fallback.
    std::int64_t asInt(std::int64_t fallback = 0) const;
    double asFloat(double fallback = 0.0) const;
    bool asBool(bool fallback = false) const;
    std::string asText() const;  // empty for null
    std::optional<Date> asDate() const;
    std::optional<Date> asDateIfDate() const { return std::holds_alternative<Date>(v_) ? std::optional<Date>(std::get<Date>(v_)) : std::nullopt; }
    std::optional<DateTime> asDateTime() const;
    Blob asBlob() const;

    std::optional<double> optFloat() const { return isNull() ? std::nullopt : std::optional<double>(asFloat()); }
    std::optional<std::int64_t> optInt() const { return isNull() ? std::nullopt : std::optional<std::int64_t>(asInt()); }

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    Storage v_;
};

}  // namespace orv::store
