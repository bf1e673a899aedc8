#include "output/export/ResultTable.h"

#include "calc/RequestTexts.h"
#include "core/Amount.h"
#include "engines/ResultColumns.h"
#include "engines/Rows.h"

#include <QDate>

#include <cmath>

namespace orv::output {

namespace {

using engines::ColumnFormat;

// The fields whose values add up over rows: days, debt changes and the two interests. The
// principal and the balance are positions, not flows, and a rate is no quantity at all.
bool sums(const std::string& field) { return field == "O_DNI" || field == "O_Placila" || field == "O_REVAL" || field == "O_REAL"; }

QString numberFormatOf(ColumnFormat f) {
    switch (f) {
    case ColumnFormat::Days: return QStringLiteral("#,##0");
    case ColumnFormat::Amount:
    case ColumnFormat::Rate: return QStringLiteral("#,##0.00");
    default: return {};
    }
}

// + 0.0 turns a rounded -0 into 0, which shows no sign.
double rounded(double v, int decimals) {
    const double scale = decimals == 0 ? 1.0 : 100.0;
    return std::round(v * scale) / scale + 0.0;
}

GridCell numberCell(double v, int decimals) {
    GridCell c;
    c.number = rounded(v, decimals);
    c.decimals = decimals;
    c.grouped = true;
    c.text = QString::fromStdString(formatAmount(*c.number, decimals));
    return c;
}

GridCell dateCell(Date d) {
    GridCell c;
    c.text = QString::fromStdString(d.toString());
    c.date = QDate(d.year(), d.month(), d.day());
    return c;
}

GridCell textCell(const std::string& s) {
    GridCell c;
    c.text = QString::fromStdString(s);
    return c;
}

GridCell cellOf(const engines::ObracunRow& r, const engines::ResultColumn& column) {
    const std::string& f = column.field;
    if (f == "O_OD") return dateCell(r.O_OD);
    if (f == "O_DO") return dateCell(r.O_DO);
    if (f == "O_DNI") return numberCell(r.O_DNI, 0);
    if (f == "O_GLAVNICA") return numberCell(r.O_GLAVNICA, 2);
    if (f == "O_Placila") return numberCell(r.O_Placila, 2);
    if (f == "O_VR") return r.O_VR ? numberCell(*r.O_VR, 2) : GridCell{};
    if (f == "O_REVAL") return numberCell(r.O_REVAL, 2);
    if (f == "O_OSNOVA") return numberCell(r.O_OSNOVA, 2);
    if (f == "O_MR") return numberCell(r.O_MR, 2);
    if (f == "O_REAL") return numberCell(r.O_REAL, 2);
    if (f == "O_Saldo") return numberCell(r.O_Saldo, 2);
    if (f == "IND") return textCell(r.IND);
    return textCell(r.Opomba.value_or(std::string()));
}

}  // namespace

std::vector<QString> resultHeading(const calc::CalcRequest& request) {
    return {QString::fromStdString(calc::calculationTitle(request)),
            QStringLiteral("Obdobje: ") + QString::fromStdString(calc::periodText(request)),
            QStringLiteral("Glavnica: ") + QString::fromStdString(formatAmount(calc::principal(request)) + " " + calc::principalCurrency(request)),
            QStringLiteral("Način obrestovanja: ") + QString::fromStdString(calc::methodText(request))};
}

GridTable resultTable(const calc::CalcRequest& request, const engines::GridColumnSettings& settings,
                      const std::vector<engines::ObracunRow>& rows) {
    GridTable t;
    t.heading = resultHeading(request);

    // The grid's shown columns, then the mark of a changed row and the note (the grid shows the
    // note as a row's hint, a file has no hints).
    std::vector<engines::ResultColumn> shown;
    const std::vector<engines::ResultColumn> all = engines::resultColumnsFor(settings);
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& c = all[i];
        if (!c.visible || c.field == "Opomba") continue;
        shown.push_back(c);
        t.columns.push_back({static_cast<int>(i), QString::fromStdString(c.field), QString::fromStdString(c.caption),
                             numberFormatOf(c.format), sums(c.field)});
    }
    const int extra = static_cast<int>(all.size());
    t.columns.push_back({extra, QString::fromLatin1(ChangedRowCaption), QString::fromLatin1(ChangedRowCaption), {}, false});
    t.columns.push_back({extra + 1, QStringLiteral("Opomba"), QStringLiteral("Opomba"), {}, false});
    const engines::ResultColumn note{"Opomba", "Opomba", true, ColumnFormat::Text};

    std::vector<std::string_view> currencies;
    for (const auto& r : rows) {
        if (t.groups.empty() || currencies.back() != r.currency.view()) {
            t.groups.emplace_back();
            currencies.push_back(r.currency.view());
        }
        std::vector<GridCell> cells;
        cells.reserve(t.columns.size());
        for (const auto& c : shown) cells.push_back(cellOf(r, c));
        cells.push_back(engines::changedRow(r.IND, r.O_Placila) ? textCell(ChangedRowMark) : GridCell{});
        cells.push_back(cellOf(r, note));
        t.groups.back().rows.push_back(std::move(cells));
    }
    for (size_t g = 0; g < t.groups.size(); ++g)
        t.groups[g].totalsCaption = t.groups.size() == 1 ? QStringLiteral("Skupaj")
                                                         : QStringLiteral("Skupaj ") + QString::fromLatin1(currencies[g].data(), static_cast<qsizetype>(currencies[g].size()));
    t.footing = {QString::fromLatin1(ChangedRowMark) + QStringLiteral(" – vrstica s spremembo: sprememba dolga, preračun v EUR, "
                                                                      "prehod izračuna ali prenehanje teka obresti")};
    return t;
}

}  // namespace orv::output
