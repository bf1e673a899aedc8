// The statutory default rate before 2007 as the laws then in force set it, for the months a
// table lacks. How the engines read ZOBREST decides what a row holds: inside the revaluation
// window (28.3.1992–4.8.1995) the default interest runs on top of the revaluation by R, so a
// row holds only the statutory real part (30 % a year, 25 % from 13.3.1993: Zakon o obrestni
// meri zamudnih obresti, UL RS 14/1992, and its change UL RS 13/1993, in force the day after
// its publication on 12.3.1993); from 5.8.1995 a row holds the full nominal annual rate:
//   5.8.1995–31.12.2001  TOM + 1,8 × the general discount rate of Banka Slovenije (ZPOMZO,
//                         UL RS 45/1995, art. 2; TOM is an annual rate there, art. 3);
//   1.1.2002–27.6.2003   annual TOM + 13,5 percentage points (ZPOMZO-A, UL RS 109/2001);
//   from 28.6.2003        17 % a year until the Government changes it (ZPOMZO-1, UL RS 56/2003,
//                         art. 2). The dates of the Government's changes are not known here, so
//                         only 28.–30.6.2003 is derived; later months come only as published.
#pragma once

#include "core/Date.h"
#include "rates/OfficialRows.h"

#include <optional>
#include <string>
#include <vector>

namespace orv::rates {

Date revaluationFirstDay();   // 28.3.1992
Date revaluationLastDay();    // 4.8.1995
Date realPart25FirstDay();    // 13.3.1993
Date zpomzoFirstDay();        // 5.8.1995
Date zpomzoAFirstDay();       // 1.1.2002
Date zpomzo1FirstDay();       // 28.6.2003

// The two rows of the real part inside the window, marked as derived by law.
std::vector<OfficialRow> realPartRows(const std::string& source);

enum class ZomRule { TomPlusDiscount, TomPlus135, Fixed17 };

struct ZomPiece {
    Date from, to;
    ZomRule rule;
};

// The pieces of a calendar month from 5.8.1995 on that the law lets be derived, cut where the
// regime changes (August 1995 starts on the 5th, June 2003 is cut after the 27th). Empty for a
// month before August 1995 or after June 2003.
std::vector<ZomPiece> derivablePieces(int year, int month);

// The row of a piece, or nullopt when the inputs it needs are missing (the annual TOM of the
// month; for 1995–2001 also the discount rate).
std::optional<OfficialRow> derivedZom(const ZomPiece& piece, std::optional<double> annualTom, std::optional<double> discountRate,
                                      const std::string& source);

}  // namespace orv::rates
