// Data handed to and returned by the interest engines: rate rows, debt changes,
// requests, result rows of OBRACUN and the calculation summary.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Date.h"

namespace orv::engines {

// ---- Rate tables (one element per table row; fields that may be empty are optional) ----

// ZOBREST: statutory default interest rate ZOM, annual percent.
struct ZobrestRow {
    Date ODDAT;
    Date DODAT;
    double STOPNJA = 0.0;
    std::optional<double> RSTOPNJA;
    std::optional<double> TSTOPNJA;
    std::optional<bool> Zaprt;
};

// TOM: base rate; TOM is the monthly rate, LSTOPNJA the annual rate, both in percent.
struct TomRow {
    Date TOM_OD;
    Date TOM_DO;
    double TOM = 0.0;
    std::optional<std::string> TOM_RAVEN;
    std::optional<double> LSTOPNJA;
    std::optional<bool> Zaprt;
};

// ROBREST (and its one-month-earlier copy WRobrest): monthly revaluation rate R in percent.
struct RobrestRow {
    Date ODDAT;
    Date DODAT;
    double STOPNJA = 0.0;
    std::optional<std::string> TIPOBR;
    std::optional<double> LSTOPNJA;
    std::optional<bool> Zaprt;
};

// WPogTab: stretches of a contractual calculation that carry the agreed rate.
struct PogTabRow {
    Date ODDAT;
    Date DODAT;  // informational only
    double STOPNJA = 0.0;
    std::optional<std::string> Opomba;
};

// A row of PlaciloZam / PlaciloPog. The engines take the net change Dolg - Znesek.
// Rows are passed in entry order; that order decides between changes of one day.
struct DebtChange {
    Date Datum;
    double Znesek = 0.0;  // decrease (payment), entered positive
    double Dolg = 0.0;    // increase
    std::string Valuta;
    std::optional<std::string> Opomba;  // nullopt or "" means "no note"
};

// ---- Requests ----

// The days of a contractual year: the actual days of each year ("Dejansko"), or 360, 365 or 366.
// No other count exists, so none can reach an engine.
class DayCount {
public:
    constexpr DayCount() = default;  // the actual days
    static constexpr std::optional<DayCount> of(long days) {
        if (days == 0 || days == 360 || days == 365 || days == 366) return DayCount(static_cast<int>(days));
        return std::nullopt;
    }
    // "Dejansko", "360", "365" or "366" (blanks around ignored); nullopt for anything else.
    static std::optional<DayCount> fromText(std::string_view text);
    constexpr int days() const { return days_; }  // 0 for the actual days
    constexpr bool actual() const { return days_ == 0; }
    std::string text() const { return actual() ? std::string("Dejansko") : std::to_string(days_); }
    constexpr bool operator==(const DayCount&) const = default;

private:
    constexpr explicit DayCount(int days) : days_(days) {}
    int days_ = 0;
};

enum Method : int { Conformal = 0, Linear = 1 };

// Kinds 1 and 2 (tab "Zamudne obresti"). The check boxes are part of the request.
struct DefaultRequest {
    bool WithDebtChanges = false;
    int Method = Linear;
    Date DateFrom;
    Date DateTo;
    double Amount = 0.0;
    std::string Currency = "EUR";
    bool PrenehajCB = false;   // stop when interest equals the principal (1.1.2002 - 22.5.2007)
    bool ZOM_TOM_Cb = false;   // kind 2 only: ZOM reduced by TOM from 1.1.2002
    bool ZOM_TOM_Cb1 = false;  // kind 2 only: ... and full ZOM again from 28.6.2003
};

// Kind 3 (tab "Pogodbene obresti", without revaluation).
struct ContractualRequest {
    bool WithDebtChanges = false;
    int Method = Conformal;
    Date DateFrom;
    Date DateTo;
    double Amount = 0.0;
    double Rate = 0.0;    // annual, percent
    DayCount DaysInYear;
    std::string Currency = "EUR";
};

// Kind 4 (tab "Pogodbene obresti", with revaluation).
struct ContractualRevaluedRequest {
    int RevalKind = 2;  // 0 R of the previous month, 1 R of the current month, 2 R up to 4.8.1995, then TOM
    int Method = Conformal;
    Date DateFrom;
    Date DateTo;
    double Amount = 0.0;
    double Rate = 0.0;
    bool WithDebtChanges = false;
    DayCount DaysInYear;
    int ShareR = 100;  // percent of R / TOM applied, already cut to a whole number
    std::string Currency = "SIT";  // carried, not used
};

// ---- Results ----

// A currency code of three letters ("EUR", "SIT", "USD") held in the row itself: tens of thousands
// of rows carry one, and a string of their own each would cost more than the rounding of their
// amounts.
class CurrencyCode {
public:
    CurrencyCode() = default;
    explicit CurrencyCode(std::string_view code) {
        for (size_t i = 0; i < code.size() && i < 3; ++i) code_[i] = code[i];
    }
    std::string_view view() const {
        size_t n = 0;
        while (n < 3 && code_[n] != '\0') ++n;
        return {code_.data(), n};
    }
    bool operator==(const CurrencyCode&) const = default;

private:
    std::array<char, 4> code_{};
};

// One row of OBRACUN. O_POZ is assigned by the table when the caller stores the row.
struct ObracunRow {
    int O_SIFRA = 0;
    Date O_OD;
    Date O_DO;
    double O_DNI = 0.0;
    std::optional<double> O_VR;  // empty in interest rows of kinds 1 and 3
    double O_MR = 0.0;
    double O_GLAVNICA = 0.0;
    double O_REVAL = 0.0;
    double O_OSNOVA = 0.0;
    double O_REAL = 0.0;
    std::string IND;
    double O_Saldo = 0.0;
    double O_Placila = 0.0;
    std::optional<std::string> Opomba;
    // The currency of the row's amounts: the request's, and in a tolar calculation euro from the
    // changeover on (rowCurrency), so that tolar and euro rows can be told apart and summed apart.
    CurrencyCode currency;
};

// The claim's position on the end date, derived from the result rows: principal and interest
// are kept apart because they differ in law (payments settle interest first, interest bears no
// interest, they prescribe differently).
struct OwedPosition {
    double principal = 0.0;       // open principal, with revaluation of the default kind
    double unpaidInterest = 0.0;  // interest accrued and not settled by a decrease
    double paidInterest = 0.0;    // interest settled by the decreases of the debt
    double total = 0.0;           // principal + unpaid interest
};

// Totals of the last calculation and their texts. A text an engine does not set is nullopt.
struct CalculationSummary {
    double TotalBalance = 0.0;
    double TotalInterest = 0.0;
    double TotalRevalInterest = 0.0;
    double TotalDebtChanges = 0.0;
    double PaidInterest = 0.0;
    bool AmountsInEur = false;
    std::optional<std::string> GlobGlavnica;
    std::optional<std::string> GlobObresti;
    std::optional<std::string> GlobRObresti;
    std::optional<std::string> GlobPlacila;
    OwedPosition Owed;
    // "Odprta glavnica … · Neplačane obresti … · Plačane obresti … · Skupaj za plačilo …"
    std::optional<std::string> GlobDolg;
};

// A change an engine makes to one column of its result grid before it writes rows.
struct ColumnChange {
    std::string field;                   // OBRACUN field name of the column
    std::optional<bool> visible;         // nullopt: visibility left as it is
    std::optional<std::string> caption;  // nullopt: caption left as it is
};

struct GridColumnSettings {
    std::string grid;  // "ZamObracunTableView" or "PogObracunTableView"
    std::vector<ColumnChange> changes;  // apply in this order
};

// One event of the merged timeline (the rows of QZobRob). MR carries the interest rate
// (ZOM, ZOM - TOM or the contractual rate), VR the monthly revaluation rate (R or TOM).
struct TimelineRow {
    Date ODDAT;
    Date DODAT;
    double VR = 0.0;
    double MR = 0.0;
    std::string Ind;
    double Znesek = 0.0;
    std::string Valuta;
    long RekId = 0;
    std::optional<std::string> Opomba;
};

struct EngineResult {
    std::vector<ObracunRow> rows;  // in the order written
    CalculationSummary summary;
    std::string ReportName;
    GridColumnSettings columns;
    std::optional<std::string> message;  // the information message the engine stopped with

    // false: the engine stopped before it emptied OBRACUN; the previous rows, summary,
    // report name and grid settings stay as they were (rows, summary, columns are empty here).
    bool obracunReplaced = true;
    // false: the engine stopped after emptying OBRACUN but before it set the totals; the
    // previous summary stays.
    bool summaryWritten = true;

    std::vector<TimelineRow> timeline;  // the merged timeline the engine walked (debug view)
};

}  // namespace orv::engines
