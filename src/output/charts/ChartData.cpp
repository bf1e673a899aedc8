#include "output/charts/ChartData.h"

#include "core/Constants.h"
#include "core/Number.h"

#include <cmath>

namespace orv::output {

double rateScale(double amount) {
    if (!(amount > 1.0)) return 1.0;
    // The general text of a double: up to 15 significant digits, no trailing zeros, the
    // decimal separator counted as a character.
    const std::string text = formatNumber(amount, 15);
    const int n = static_cast<int>(text.size()) - 1;
    return std::trunc(std::pow(10.0, n) / 2.0);
}

QString pointLabel(const ChartPoint& p) { return QString::fromStdString(Date::fromSerial(p.day).toString()); }

ChartDrawing computeCharts(const std::vector<ChartRow>& rows, const ChartRequest& rq) {
    ChartDrawing out;
    out.rateScale = rateScale(rq.amount);
    out.title = rq.title;
    out.balance.reserve(rows.size());
    out.rate.reserve(rows.size());
    // The balance drawn is the grid's own (O_Saldo) whatever the method, so the line ends on the
    // figure the grid and the paper show; interest paid by decreases of the debt is not in it.
    const bool cumulative = rq.method == 1;
    // From the changeover on, a tolar calculation carries euro amounts; the chart shows them in
    // tolars again. The changeover row itself already holds euro amounts, so it counts as late:
    // left in euro it would draw a drop to a 239th of the balance on 1.1.2007.
    const long firstEuroDay = LastSitDay.serial() + 1;
    double rate = 0.0;  // F: kept across rows without a rate
    for (const ChartRow& row : rows) {
        const double factor = rq.sit && row.datum >= firstEuroDay ? SitPerEuro : 1.0;
        double balance = row.saldo * factor;
        // The revalued kinds give R times the rate; the others leave O_VR empty, and their rate
        // line shows the row's own rate rather than a flat zero.
        const double rowRate = cumulative && row.vr ? *row.vr * row.mr : row.mr;
        balance = std::trunc(balance / 0.01 + 0.5) * 0.01;
        if (rowRate > 0.0) rate = rowRate * out.rateScale;
        out.balance.push_back({row.datum, balance});
        out.rate.push_back({row.datum, rate});
    }

    const bool principalInEuro = rq.sit && rq.dateTo && *rq.dateTo > LastSitDay;
    out.slices.push_back({QStringLiteral("Glavnica"), principalInEuro ? rq.amount / SitPerEuro : rq.amount, PrincipalColour});
    out.slices.push_back({rq.kind == ChartKind::Zam ? QStringLiteral("Zam.Rudivud") : QStringLiteral("Pog.Rudivud"), rq.totalInterest,
                          InterestColour});
    if (rq.totalRevalInterest > 0.0) out.slices.push_back({QStringLiteral("Rev.Rudivud"), rq.totalRevalInterest, RevalColour});
    if (rq.totalDebtChanges > 0.0) out.slices.push_back({QStringLiteral("Povečanje dolga"), rq.totalDebtChanges, IncreaseColour});
    if (rq.totalDebtChanges < 0.0) out.slices.push_back({QStringLiteral("Zmanjšanje dolga"), -rq.totalDebtChanges, DecreaseColour});
    return out;
}

}  // namespace orv::output
