#include "rates/ZomByLaw.h"

#include "core/Amount.h"

namespace orv::rates {
namespace {
std::string percent(double v) { return formatAmount(v, 2) + " %"; }
}  // namespace

Date revaluationFirstDay() { return Date::fromYmd(1992, 3, 28); }
Date revaluationLastDay() { return Date::fromYmd(1995, 8, 4); }
Date realPart25FirstDay() { return Date::fromYmd(1993, 3, 13); }
Date zpomzoFirstDay() { return Date::fromYmd(1995, 8, 5); }
Date zpomzoAFirstDay() { return Date::fromYmd(2002, 1, 1); }
Date zpomzo1FirstDay() { return Date::fromYmd(2003, 6, 28); }

std::vector<OfficialRow> realPartRows(const std::string& source) {
    OfficialRow a{RateTable::Zobrest, revaluationFirstDay(), realPart25FirstDay().addDays(-1), 30.0, std::nullopt, source, true,
                  "realni del nad revalorizacijo R, 30 % letno (UL RS 14/1992)"};
    OfficialRow b{RateTable::Zobrest, realPart25FirstDay(), revaluationLastDay(), 25.0, std::nullopt, source, true,
                  "realni del nad revalorizacijo R, 25 % letno od 13.03.1993 (UL RS 13/1993)"};
    return {a, b};
}

std::vector<ZomPiece> derivablePieces(int year, int month) {
    const Date first = Date::fromYmd(year, month, 1);
    const Date last = Date::fromYmd(year, month, Date::daysInMonth(year, month));
    std::vector<ZomPiece> out;
    if (last < zpomzoFirstDay() || first > zpomzo1FirstDay()) return out;
    const Date from = first < zpomzoFirstDay() ? zpomzoFirstDay() : first;
    if (last < zpomzoAFirstDay()) {
        out.push_back({from, last, ZomRule::TomPlusDiscount});
    } else if (last < zpomzo1FirstDay()) {
        out.push_back({from, last, ZomRule::TomPlus135});
    } else {
        // the month the 17 % came in: TOM + 13,5 to the 27th, then 17 %
        out.push_back({from, zpomzo1FirstDay().addDays(-1), ZomRule::TomPlus135});
        out.push_back({zpomzo1FirstDay(), last, ZomRule::Fixed17});
    }
    return out;
}

std::optional<OfficialRow> derivedZom(const ZomPiece& piece, std::optional<double> annualTom, std::optional<double> discountRate,
                                      const std::string& source) {
    OfficialRow row{RateTable::Zobrest, piece.from, piece.to, 0.0, std::nullopt, source, true, {}};
    switch (piece.rule) {
        case ZomRule::TomPlusDiscount:
            if (!annualTom || !discountRate) return std::nullopt;
            row.rate = round2(*annualTom + 1.8 * *discountRate);
            row.basis = "letna TOM " + percent(*annualTom) + " + 1,8 × eskontna stopnja " + percent(*discountRate) + " (ZPOMZO, UL RS 45/1995)";
            break;
        case ZomRule::TomPlus135:
            if (!annualTom) return std::nullopt;
            row.rate = round2(*annualTom + 13.5);
            row.basis = "letna TOM " + percent(*annualTom) + " + 13,5 odstotne točke (ZPOMZO-A, UL RS 109/2001)";
            break;
        case ZomRule::Fixed17:
            row.rate = 17.0;
            row.basis = "17 % letno (ZPOMZO-1, UL RS 56/2003)";
            break;
    }
    return row;
}

}  // namespace orv::rates
