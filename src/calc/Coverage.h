// Which stretches of a calculation's period the rate tables it needs do not cover. The
// engines carry the last rate across such a hole, so the user must be told.
#pragma once

#include "calc/RateSource.h"
#include "core/Date.h"
#include "engines/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace orv::calc {

struct CoverageGap {
    std::string table;  // "ZOBREST", "TOM" or "ROBREST"
    Date from;
    Date to;
};

struct Interval {
    Date from, to;
};

// Parts of [from, to] that no interval covers, in date order.
std::vector<Interval> uncovered(std::vector<Interval> rows, Date from, Date to);

enum class Kind { Default = 1, DefaultRevalued = 2, Contractual = 3, ContractualRevalued = 4 };

struct CoverageNeeds {
    Kind kind;
    Date from, to;
    bool zomTom = false;        // kind 2: ZOM reduced by TOM from 1.1.2002
    bool fullZomFrom2003 = false;
    int revalKind = 2;          // kind 4
};

std::vector<CoverageGap> coverageGaps(const RateSet& rates, const CoverageNeeds& needs);

// "Opozorilo: tabela obrestnih mer ZOM ne pokriva obdobja od 01.01.1995 do 31.12.2012. Izračun za to obdobje ni zanesljiv."
std::string coverageWarning(const CoverageGap& gap);

// The mark of an incomplete result, shown where its figures are (above what is owed, on paper):
// "Izračun ni popoln: tabela obrestnih mer ZOM ne pokriva obdobja od 01.01.1990 do 31.12.1994; …"
// Empty when the tables cover the whole period.
std::string incompleteText(const std::vector<CoverageGap>& gaps);

// The warnings of the printed specification, one a gap: a stretch outside the result rows has
// no interest ("Opozorilo: za obdobje od 01.01.1995 do 31.12.2006 ni podatkov o ZOM; obresti za to
// obdobje niso izračunane."); one inside them was computed without the rates it needed ("…; izračun za
// to obdobje ni zanesljiv.").
std::vector<std::string> printedWarnings(const std::vector<CoverageGap>& gaps, const std::vector<engines::ObracunRow>& rows);

}  // namespace orv::calc
