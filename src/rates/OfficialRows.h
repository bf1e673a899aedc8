// Rows of the rate tables offered from the publishers' own data (the Statistical Office's TOM,
// Banka Slovenije's archive of TOM, R and the default rate) and their acceptance: a row is
// offered only for a period no row of its table touches, each shown with its source and, where
// the program computed it by law rather than read it, marked as derived; rows already in a
// table are never changed, one that covers exactly an offered period with another rate is
// reported. What is accepted is written in one transaction over the three tables.
#pragma once

#include "core/Date.h"
#include "store/Database.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::rates {

enum class RateTable { Tom, Robrest, Zobrest };
const char* rateTableName(RateTable t);  // "TOM", "ROBREST", "ZOBREST"

struct OfficialRow {
    RateTable table = RateTable::Tom;
    Date from, to;
    double rate = 0;                // TOM: monthly %; ROBREST: monthly R %; ZOBREST: annual %
    std::optional<double> annual;   // TOM only: LSTOPNJA
    std::string source;             // "SURS", "Banka Slovenije"
    bool derived = false;           // computed here, not read
    std::string basis;              // how: "letna TOM 17,79 % + 1,8 × eskontna stopnja 10,00 % (ZPOMZO, UL RS 45/1995)"
};

struct ExistingRow {
    RateTable table = RateTable::Tom;
    Date from, to;
    double rate = 0;
    std::optional<double> annual;
};

struct OfficialPlan {
    std::vector<OfficialRow> missing;                             // in table and date order
    std::vector<std::pair<ExistingRow, OfficialRow>> differing;  // same period, another value
    std::vector<OfficialRow> agreeing;                            // same period, the same value
};

// An offered row that overlaps a row of its table is not missing; an offered row that overlaps
// an earlier offered one of the same table is dropped.
OfficialPlan planOfficialRows(const std::vector<OfficialRow>& offered, const std::vector<ExistingRow>& existing);

// "TOM 01.02.2012 – 29.02.2012: 0,20 % mesečno, 2,64 % letno (SURS)"
// "ZOM 05.08.1995 – 31.08.1995: 35,79 % (Banka Slovenije; izpeljano: letna TOM 17,79 % + 1,8 × …)"
std::string officialRowText(const OfficialRow& row);
// "Obstoječa vrstica TOM 01.02.2012 – 29.02.2012: 0,20 %, 2,64 % letno; vir SURS ima 0,30 %, 3,71 % letno; ostane nespremenjena."
std::string differingRowText(const ExistingRow& have, const OfficialRow& offered);
std::string acceptOfficialQuestion(const std::vector<OfficialRow>& rows, const std::vector<std::string>& notes = {});

// The rows of TOM, ROBREST and ZOBREST (a table that is not there gives none).
std::vector<ExistingRow> readExistingRows(store::Database& shared);

// Adds the rows in one transaction. Throws std::runtime_error (and writes nothing) when a row
// meanwhile overlaps one written elsewhere.
void insertOfficialRows(store::Database& shared, const std::vector<OfficialRow>& rows);

// The conformal annual rate of a monthly rate in that month, with the actual days of the month
// and of the year, to two decimals: (1 + m/100)^(days of year / days of month) − 1.
double conformalAnnual(double monthly, int year, int month);
// To two decimals, half away from zero, without the binary representation's stray digits.
double round2(double v);

}  // namespace orv::rates
