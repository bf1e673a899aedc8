// What the two interest tabs decide without a window: the program state they share with the
// shell, the currency rule of debt changes, the titles of a calculation, the header record
// Izracun, the colours of result rows, the empty-the-result rule and the texts of the inputs.
#pragma once

#include "calc/Coverage.h"
#include "calc/DebtChanges.h"
#include "calc/RequestTexts.h"
#include "engines/Types.h"
#include "store/DataSet.h"
#include "store/Database.h"

#include <QColor>
#include <QString>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orv::calc {

// The last calculation: report name, totals and their texts, and the days footer as drawn.
struct CalcResults {
    std::string reportName;
    engines::CalculationSummary summary;
    std::string globStDni;
    std::string incomplete;  // incompleteText of the last calculation; empty when complete
    std::vector<CoverageGap> gaps;  // ... and the stretches behind it
    std::string currency;    // the currency the last calculation was asked in
};

// The process-wide values the interest tabs read and write. The shell owns them; the tabs
// hold references, so there is one copy of each flag.
struct CalcState {
    int& activeCalcTab;    // 0 default interest, 1 contractual interest, 2 amortisation plans
    bool& resultsCleared;  // OBRACUN and the charts are known to be empty
    bool& zamChanged;      // unsaved change of the tab "Zamudne obresti"
    bool& pogChanged;      // unsaved change of the tab "Pogodbene obresti"
    CalcResults& results;
};

// ---- currency (the rule of one change is debtChangeCurrency in calc/DebtChanges.h) ----

inline constexpr const char* SitOnlyBefore2007Text = "SIT je mogoč le za obdobja, ki se začnejo pred 1.1.2007.";
// Whether a tolar currency must return to "EUR" for a start date.
bool sitMustBecomeEur(const QString& currency, std::optional<Date> dateFrom);

// Relabels every row of an open debt-change list by the currency rule. A pending edit is
// posted first; the list is then positioned on its first row. Returns the rows changed.
int relabelDebtChanges(store::DataSet& list, const std::string& tabCurrency);

// ---- titles ----

// defaultTitleText and contractualTitleText (calc/RequestTexts.h) for the result group box.
QString defaultTitle(bool revalued, bool withDebtChanges, bool zomTom, bool zomTomUntil2003, Date dateTo);
QString contractualTitle(bool revalued, int revalKind, bool withDebtChanges);

// ---- the header record ----

struct HeaderInput {
    enum class Kind { Zam, Pog } kind = Kind::Zam;
    Date today;
    std::optional<Date> dateFrom, dateTo;
    int method = 0;
    double amount = 0.0;
    bool withDebtChanges = false;
    QString title;
    // contractual only
    bool revalued = false;
    double rate = 0.0;
    int revalKind = 2;
    int daysInYear = 0;
    double shareR = 100.0;
    QString currency;  // text of PogCbValuta
};

// Writes the calculation fields of the one Izracun record (appending it when the table is
// empty); VrstaIzracuna comes from the first row of OBRACUN in browse order.
void WriteCalculationHeader(store::Database& work, const HeaderInput& in);

// ---- the result ----

// Empties the summary texts; when the result is not yet known to be empty, also OBRACUN
// ("Delete from Obracun") and marks it empty. Returns whether OBRACUN was emptied.
bool clearResultData(store::Database& work, CalcState& state);

struct RowStyle {
    std::optional<QColor> background;
    std::optional<QColor> text;
    bool operator==(const RowStyle&) const = default;
};

inline const QColor DecreaseBackground{255, 255, 225};
inline const QColor EuroBackground{254, 213, 71};
inline const QColor TransitionBackground{164, 196, 235};
inline const QColor StopBackground{255, 128, 255};

// The colour of a result row; the rules are applied in order, a later one replacing an earlier
// one. The stop-rule colour exists on the default tab only.
RowStyle resultRowStyle(const QString& ind, double placila, bool defaultTab);

// Positions the letters on the one named `reportName` (any letter case). False when none is.
bool positionLetter(store::DataSet& letters, const std::string& reportName);

// ---- input texts ----

// "1.234,56"; negative "-1.234,56".
QString amountText(double v);
// The rate with two to six decimals: "7,50", "7,123456".
QString rateText(double v);
// The share as a whole number, with its fraction when it has one ("100", "99,7").
QString shareText(double v);

// The refusal of an edited field, or its accepted value.
using Checked = std::variant<double, QString>;  // the same as ui::CheckedNumber
// An amount as a person types it: 13 digits before the comma at most ("Znesek je prevelik (največ 9.999.999.999.999,99).").
Checked checkTypedAmount(const QString& text);
Checked checkAmountText(const QString& text);  // empty: "Znesek ne sme biti prazen!", else checkTypedAmount
// Empty: "Obrestna mera ne sme biti prazna!"; above 1 000 %: "Obrestna mera je prevelika!".
Checked checkRateText(const QString& text);
Checked checkShareText(const QString& text);   // empty, above 1000, below 0
// A debt-change amount: empty becomes 0, otherwise checkTypedAmount.
Checked checkDebtAmountText(const QString& text);

}  // namespace orv::calc
