// What the charts of an interest tab show, computed without a window (DrawCharts without its
// widgets): the balance and rate points of the line chart, its title, and the pie's slices.
#pragma once

#include "core/Date.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace orv::output {

// One row of the result table as the charts read it.
struct ChartRow {
    long datum = 0;             // O_DO as a day serial
    std::optional<double> vr;   // O_VR; empty in the interest rows of kinds 1 and 3
    double mr = 0.0;            // O_MR
    double reval = 0.0;         // O_REVAL
    double real = 0.0;          // O_REAL
    double glavnica = 0.0;      // O_GLAVNICA
    double saldo = 0.0;         // O_Saldo
    bool changeover = false;    // IND "EUR": the totals so far restated in euro
};

enum class ChartKind { Zam, Pog };

struct ChartRequest {
    ChartKind kind = ChartKind::Zam;
    int method = 0;               // 0 "Konformno", 1 "Linearno"
    double amount = 0.0;          // the principal entered on the tab
    bool sit = false;             // the tab's currency box shows "SIT"
    std::optional<Date> dateTo;   // the tab's end date
    QString title;                // NazivIzracuna of the header
    double totalInterest = 0.0;
    double totalRevalInterest = 0.0;
    double totalDebtChanges = 0.0;
};

struct ChartPoint {
    long day = 0;  // the row's Datum; the point's label is its date
    double value = 0.0;
    bool operator==(const ChartPoint&) const = default;
};

struct PieSlice {
    QString name;
    double value = 0.0;
    QColor colour;
};

struct ChartDrawing {
    std::vector<ChartPoint> balance;  // "Saldo"
    std::vector<ChartPoint> rate;     // "Obr. mera", scaled by rateScale
    double rateScale = 1.0;
    QString title;
    std::vector<PieSlice> slices;     // in the order of the slice table, before sorting for display
};

inline const QColor BalanceColour{255, 0, 0};
inline const QColor RateColour{0, 128, 0};
inline const QColor PrincipalColour{255, 0, 0};
inline const QColor InterestColour{0, 128, 128};
inline const QColor RevalColour{192, 220, 192};
inline const QColor IncreaseColour{0, 0, 255};
inline const QColor DecreaseColour{255, 255, 255};

// D of the rate line: for an amount above 1, half of 10 to the power of one less than the
// length of the amount's general text ("1000" → 500, "1234.56" → 500000); else 1.
double rateScale(double amount);

// The label of a point: its date as dd.MM.yyyy.
QString pointLabel(const ChartPoint& p);

// The charts of one calculation from its rows in the order of the result table.
ChartDrawing computeCharts(const std::vector<ChartRow>& rows, const ChartRequest& request);

}  // namespace orv::output
