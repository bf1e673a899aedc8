#include "store/Value.h"

#include "core/Amount.h"
#include "core/Number.h"

#include <cmath>
#include <charconv>
#include <cstdio>

namespace orv::store {

namespace {

// A number kept as text was usually written by a program (asText gives "1.234" for 1.234),
// so the machine form comes first; a Slovenian amount ("1.234,56") is still understood.
std::optional<double> storedNumber(const std::string& text) {
    if (auto v = parseNumber(text)) return v;
    return parseAmount(text);
}

}  // namespace

std::int64_t Value::asInt(std::int64_t fallback) const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    if (auto p = std::get_if<double>(&v_)) return static_cast<std::int64_t>(std::llround(*p));
    if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
    if (auto p = std::get_if<std::string>(&v_)) {
        if (auto d = storedNumber(*p)) return static_cast<std::int64_t>(std::llround(*d));
    }
    return fallback;
}

double Value::asFloat(double fallback) const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*p);
    if (auto p = std::get_if<bool>(&v_)) return *p ? 1.0 : 0.0;
    if (auto p = std::get_if<std::string>(&v_)) {
        if (auto d = storedNumber(*p)) return *d;
    }
    return fallback;
}

bool Value::asBool(bool fallback) const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p != 0;
    if (auto p = std::get_if<double>(&v_)) return *p != 0.0;
    if (auto p = std::get_if<std::string>(&v_)) {
        if (*p == "1" || *p == "True" || *p == "true" || *p == "T") return true;
        if (*p == "0" || *p == "False" || *p == "false" || *p == "F") return false;
    }
    return fallback;
}

std::string Value::asText() const {
    struct V {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            char buf[64];  // shortest text that reads back as the same double
            auto res = std::to_chars(buf, buf + sizeof buf, d);
            return std::string(buf, res.ptr);
        }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Date d) const { return d.toIso(); }
        std::string operator()(DateTime d) const { return d.toIso(); }
        std::string operator()(const Blob& b) const { return std::string(b.begin(), b.end()); }
    };
    return std::visit(V{}, v_);
}

std::optional<Date> Value::asDate() const {
    if (auto p = std::get_if<Date>(&v_)) return *p;
    if (auto p = std::get_if<DateTime>(&v_)) return p->date;
    if (auto p = std::get_if<std::string>(&v_)) return Date::parse(*p);
    return std::nullopt;
}

std::optional<DateTime> Value::asDateTime() const {
    if (auto p = std::get_if<DateTime>(&v_)) return *p;
    if (auto p = std::get_if<Date>(&v_)) return DateTime{*p, 0};
    if (auto p = std::get_if<std::string>(&v_)) return DateTime::parse(*p);
    return std::nullopt;
}

Blob Value::asBlob() const {
    if (auto p = std::get_if<Blob>(&v_)) return *p;
    if (auto p = std::get_if<std::string>(&v_)) return Blob(p->begin(), p->end());
    return {};
}

}  // namespace orv::store
