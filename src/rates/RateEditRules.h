// The rules that guard manual edits of the rate tables ZOBREST and TOM (record conflicts go
// through the common handler of records/RecordConflicts.h).
#pragma once

#include "core/Date.h"
#include "ui/MessageService.h"
#include "store/DataSet.h"

#include <optional>
#include <string>
#include <string_view>

namespace orv::rates {

struct RateTableFields {
    std::string table, start, end, rate;
};
// ZOBREST: ODDAT, DODAT, STOPNJA; TOM: TOM_OD, TOM_DO, TOM; ROBREST: ODDAT, DODAT, STOPNJA.
const RateTableFields& rateTableFields(std::string_view table);

// Cell validation when the user leaves a cell: the message to show, nullopt when valid.
std::optional<std::string> validateDateCell(std::string_view text);  // "Datum ni pravilen!", "Datum ne sme biti prazen!"
std::optional<std::string> validateRateCell(std::string_view text);  // "Obrestna mera ne sme biti prazna!"

// Before posting: the start day must be before the end day (an empty day counts as the
// earliest possible day).
bool periodIsValid(std::optional<Date> start, std::optional<Date> end);

// The post-error decision, in this order: start day empty, end day empty, rate below 0 (or
// empty); nullopt when the database's own error stands.
std::optional<std::string> postRefusal(const store::DataSet& ds);

// Attaches to a data set on ZOBREST or TOM: new rows get the rate 0 (TZobrestNewRecord,
// TTomNewRecord); before a post the period check (the message, then the pending insert or
// edit cancelled) and the refusals of postRefusal (the message, the row stays in edit, nothing
// is written); post errors decided by postRefusal (TZobrestPostError, TTomPostError); edit
// and delete errors through TPartnerEditError.
void attachRateRules(store::DataSet& ds, ui::MessageService& messages);

// Posts the pending edit; a refusal of the database is shown with its own message (for a
// repeated start day the duplicate-key message naming the index and the table) and the row
// stays in edit. True when the row was written or nothing was pending.
bool postRate(store::DataSet& ds, ui::MessageService& messages);

// Asks "Ali res želite izbrisati obrestno mero?" and deletes the current row on Yes.
bool confirmAndDeleteRate(store::DataSet& ds, ui::MessageService& messages);

}  // namespace orv::rates
