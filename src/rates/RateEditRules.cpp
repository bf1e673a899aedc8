#include "rates/RateEditRules.h"

#include "core/Amount.h"
#include "core/Text.h"
#include "rates/RateTexts.h"
#include "records/RecordConflicts.h"
#include "store/StoreError.h"

#include <stdexcept>

namespace orv::rates {

const RateTableFields& rateTableFields(std::string_view table) {
    static const RateTableFields zom{"ZOBREST", "ODDAT", "DODAT", "STOPNJA"};
    static const RateTableFields tom{"TOM", "TOM_OD", "TOM_DO", "TOM"};
    static const RateTableFields r{"ROBREST", "ODDAT", "DODAT", "STOPNJA"};
    if (equalsNoCase(table, "ZOBREST")) return zom;
    if (equalsNoCase(table, "TOM")) return tom;
    if (equalsNoCase(table, "ROBREST")) return r;
    throw std::invalid_argument("ni tabela obrestnih mer: " + std::string(table));
}

std::optional<std::string> validateDateCell(std::string_view text) {
    const std::string t = trimmed(text);
    // an empty date mask ("  .  .    ") is an empty cell
    if (t.find_first_not_of(". ") == std::string::npos) return std::string(text::DateEmpty);
    if (!Date::parse(t)) return std::string(text::DateInvalid);
    return std::nullopt;
}

std::optional<std::string> validateRateCell(std::string_view text) {
    const std::string t = trimmed(text);
    const AmountReading r = readAmount(t);
    if (r.tooLarge || (r.value && *r.value > MaxTypedRate)) return std::string(RateTooLargeText);
    if (t.empty() || !r.value) return std::string(text::RateEmpty);
    return std::nullopt;
}

bool periodIsValid(std::optional<Date> start, std::optional<Date> end) {
    // An empty day is the earliest possible day.
    if (!end) return false;
    if (!start) return true;
    return *start < *end;
}

std::optional<std::string> postRefusal(const store::DataSet& ds) {
    const RateTableFields& f = rateTableFields(ds.tableName());
    if (ds.field(f.start).isNull()) return std::string(text::StartEmpty);
    if (ds.field(f.end).isNull()) return std::string(text::EndEmpty);
    const store::Value rate = ds.field(f.rate);
    if (rate.isNull() || rate.asFloat() < 0) return std::string(text::RateEmpty);
    return std::nullopt;
}

void attachRateRules(store::DataSet& ds, ui::MessageService& messages) {
    const RateTableFields f = rateTableFields(ds.tableName());
    ds.onNewRecord = [f](store::DataSet& d) { d.setField(f.rate, 0.0); };
    ds.beforePost = [f, &messages](store::DataSet& d) {
        if (!periodIsValid(d.field(f.start).asDate(), d.field(f.end).asDate())) {
            messages.ShowInfo(ui::utf8Text(text::PeriodInvalid));
            d.cancel();
            throw store::AbortOperation{};
        }
        // What the table itself does not refuse is refused here, with the post-error texts.
        if (const auto why = postRefusal(d)) {
            messages.ShowInfo(ui::utf8Text(*why));
            throw store::AbortOperation{};
        }
    };
    ds.onPostError = [&messages](store::DataSet& d, const store::StoreError&, store::ErrorAction& a) {
        if (const auto why = postRefusal(d)) {
            messages.ShowInfo(ui::utf8Text(*why));
            a = store::ErrorAction::Abort;
            return;
        }
        a = store::ErrorAction::Fail;  // the database's own error stands
    };
    records::attachPartnerEditError(ds, messages);
}

bool postRate(store::DataSet& ds, ui::MessageService& messages) {
    try {
        return ds.post();
    } catch (const store::StoreError& e) {
        messages.showError(ui::utf8Text(e.what()));
        return false;
    }
}

bool confirmAndDeleteRate(store::DataSet& ds, ui::MessageService& messages) {
    if (!ds.active() || (ds.isEmpty() && ds.state() != store::DataSetState::Insert)) return false;
    if (!messages.askYesNo(ui::utf8Text(text::DeleteQuestion))) return false;
    try {
        return ds.remove();
    } catch (const store::StoreError& e) {
        messages.showError(ui::utf8Text(e.what()));
        return false;
    }
}

}  // namespace orv::rates
