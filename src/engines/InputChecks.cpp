#include "engines/InputChecks.h"

#include <charconv>
#include <cmath>

#include "core/Text.h"
#include "engines/LegalDates.h"
#include "engines/Texts.h"
#include "engines/Types.h"

namespace orv::engines {
namespace {

std::optional<std::string> checkDates(std::optional<Date> from, std::optional<Date> to) {
    if (!from || !to) return std::string("Datum ne sme biti prazen!");
    if (*from > *to) return std::string("Končni datum ne sme biti manjši od začetnega datuma!");
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckDefaultInput(std::optional<Date> DateFrom, std::optional<Date> DateTo, double Amount) {
    if (!(Amount > 0.0)) return std::string("Znesek mora biti večji od 0!");
    return checkDates(DateFrom, DateTo);
}

std::optional<std::string> CheckContractualInput(std::optional<Date> DateFrom, std::optional<Date> DateTo,
                                                 double Amount, double Rate, bool withRevaluation) {
    if (!(Amount > 0.0)) return std::string("Znesek mora biti večji od 0!");
    if (withRevaluation) {
        if (Rate < 0.0) return std::string("Obrestna mera ne sme biti manjša od 0!");
    } else if (!(Rate > 0.0)) {
        return std::string("Obrestna mera ne sme biti enaka ali manjša 0!");
    }
    return checkDates(DateFrom, DateTo);
}

std::optional<std::string> RevaluationRMessage(int RevalKind, Date DateTo) {
    if ((RevalKind != 0 && RevalKind != 1) || !(DateTo > RTableLastSafeEnd)) return std::nullopt;
    return std::string("Revalorizacijska stopnja R obstaja samo do 28.02.2001, zato izračun ni mogoč!\r"
                       "Za revalorizacijo izberite možnost \"") +
           text::RevalKind2 + "\".";
}

std::string RevalKindCaption(int RevalKind) {
    switch (RevalKind) {
        case 0: return text::RevalKind0;
        case 1: return text::RevalKind1;
        default: return text::RevalKind2;
    }
}

std::optional<DayCount> DayCount::fromText(std::string_view text) {
    const std::string t = orv::trimmed(text);
    if (t == "Dejansko") return DayCount();
    int v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size() || v == 0) return std::nullopt;
    return of(v);
}

int ShareRFromInput(double share) { return static_cast<int>(std::trunc(share)); }

}  // namespace orv::engines
