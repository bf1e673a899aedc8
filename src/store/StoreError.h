// One error type for everything the table database refuses, with the engine's numeric code.
#pragma once

#include <stdexcept>
#include <string>

namespace orv::store {

namespace ErrorCode {
inline constexpr int RecordChanged = 8708;    // changed or deleted by another process since it was read
inline constexpr int KeyViolation = 9729;     // a second row with the same value in a unique index
inline constexpr int InvalidValue = 9730;     // wrong kind of value for the field
inline constexpr int TextTooLong = 9731;      // text longer than the field's width
inline constexpr int RequiredField = 9732;    // a required field left empty
inline constexpr int RecordLocked = 10258;    // another process holds the record
inline constexpr int AccessDenied = 11013;    // the table is open elsewhere, or its file cannot be used
inline constexpr int Corrupt = 8965;          // the table file is damaged
inline constexpr int NoSuchTable = 11010;
inline constexpr int NoSuchField = 10498;
inline constexpr int General = 11949;         // any other refusal of the engine (SQL errors among them)
}  // namespace ErrorCode

class StoreError : public std::runtime_error {
public:
    StoreError(int code, std::string message, std::string table = {}, std::string field = {}, std::string index = {})
        : std::runtime_error(std::move(message)), code_(code), table_(std::move(table)), field_(std::move(field)), index_(std::move(index)) {}

    int code() const { return code_; }
    const std::string& table() const { return table_; }
    const std::string& field() const { return field_; }
    const std::string& index() const { return index_; }

private:
    int code_;
    std::string table_, field_, index_;
};

}  // namespace orv::store
