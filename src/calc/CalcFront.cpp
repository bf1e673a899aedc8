#include "calc/CalcFront.h"

#include "core/Amount.h"
#include "core/Constants.h"
#include "engines/InputChecks.h"
#include "engines/Rows.h"

#include <cmath>

namespace orv::calc {

namespace {

// The core reader, so that a number typed here means what it means on the command line and in
// a debt-change file ("100.000" a hundred thousand, "0.500" a half).
std::optional<double> parseNumber(const QString& text) { return parseAmount(text.toStdString()); }

}  // namespace

bool sitMustBecomeEur(const QString& currency, std::optional<Date> dateFrom) {
    return currency == QLatin1String("SIT") && dateFrom && *dateFrom > LastSitDay;
}

int relabelDebtChanges(store::DataSet& list, const std::string& tabCurrency) {
    if (!list.active()) return 0;
    list.post();
    store::Database& db = list.database();
    int changed = 0;
    // One statement over the whole list: the rule depends on each row's own date only.
    db.transaction([&] {
        const std::string table = list.tableName();
        if (tabCurrency == "SIT") {
            changed = static_cast<int>(db.exec("UPDATE " + db.tableRef(table) + " SET Valuta = CASE WHEN Datum > :Last THEN 'EUR' ELSE 'SIT' END "
                                               "WHERE Valuta IS DISTINCT FROM (CASE WHEN Datum > :Last THEN 'EUR' ELSE 'SIT' END)",
                                               {{"Last", LastSitDay}}));
        } else {
            changed = static_cast<int>(
                db.exec("UPDATE " + db.tableRef(table) + " SET Valuta = :Cur WHERE Valuta IS DISTINCT FROM :Cur", {{"Cur", tabCurrency}}));
        }
    });
    list.refresh();
    list.first();
    return changed;
}

QString defaultTitle(bool revalued, bool withDebtChanges, bool zomTom, bool zomTomUntil2003, Date dateTo) {
    return QString::fromStdString(defaultTitleText(revalued, withDebtChanges, zomTom, zomTomUntil2003, dateTo));
}

QString contractualTitle(bool revalued, int revalKind, bool withDebtChanges) {
    return QString::fromStdString(contractualTitleText(revalued, revalKind, withDebtChanges));
}

void WriteCalculationHeader(store::Database& work, const HeaderInput& in) {
    const bool zam = in.kind == HeaderInput::Kind::Zam;
    const auto first = work.orderedRows("OBRACUN", {"O_SIFRA"}, {{"O_OD"}, false, 1});
    const store::Value kind = first.rows.empty() ? store::Value() : first.rows.front().front();
    const std::string byDate = in.dateFrom && *in.dateFrom > LastSitDay ? "EUR" : "SIT";

    store::DataSet header(work, "Izracun");
    header.open();
    header.first();
    header.edit();
    header.setField("Datum", in.today);
    header.setField("DatumOd", store::Value(in.dateFrom));
    header.setField("DatumDo", store::Value(in.dateTo));
    header.setField("Metoda", in.method);
    header.setField("Znesek", in.amount);
    header.setField("Placila", in.withDebtChanges);
    header.setField("NazivIzracuna", in.title.toStdString());
    header.setField("ObrMera", zam ? 0.0 : in.rate);
    header.setField("PogReval", zam ? 0 : in.revalKind);
    header.setField("DniVLetu", zam ? 0 : in.daysInYear);
    header.setField("DelezR", zam ? 0 : (in.revalued ? engines::ShareRFromInput(in.shareR) : 100));
    header.setField("PogValuta", zam || in.revalued ? byDate : in.currency.toStdString());
    header.setField("VrstaIzracuna", kind);
    header.setField("PrviDan", true);
    header.setField("ZadnjiDan", false);
    header.setField("Zaokrozi", false);
    header.post();
    header.close();
}

bool clearResultData(store::Database& work, CalcState& state) {
    auto& s = state.results.summary;
    s.GlobGlavnica.reset();
    s.GlobObresti.reset();
    s.GlobRObresti.reset();
    s.GlobPlacila.reset();
    s.GlobDolg.reset();
    state.results.incomplete.clear();
    state.results.gaps.clear();
    if (state.resultsCleared) return false;
    work.exec("Delete from Obracun");
    state.resultsCleared = true;
    return true;
}

RowStyle resultRowStyle(const QString& ind, double placila, bool defaultTab) {
    const QByteArray kind = ind.toLatin1();
    if (!engines::changedRow(std::string_view(kind.constData(), static_cast<size_t>(kind.size())), placila)) return {};
    RowStyle s;
    if (placila < 0) s = {DecreaseBackground, std::nullopt};
    if (placila > 0) s = {DecreaseBackground, QColor(Qt::red)};
    if (ind == QLatin1String("EUR")) s = {EuroBackground, QColor(Qt::black)};
    if (ind == QLatin1String("FAR")) s = {TransitionBackground, std::nullopt};
    if (defaultTab && ind == QLatin1String("STP")) s = {StopBackground, std::nullopt};
    return s;
}

bool positionLetter(store::DataSet& letters, const std::string& reportName) {
    if (!letters.active()) letters.open();
    const QString wanted = QString::fromStdString(reportName);
    for (int i = 0; i < letters.recordCount(); ++i) {
        const int col = letters.def().fieldIndex("ImeDopisa");
        if (QString::fromStdString(letters.valueAt(i, col).asText()).compare(wanted, Qt::CaseInsensitive) == 0) {
            letters.moveTo(i);
            return true;
        }
    }
    return false;
}

QString amountText(double v) { return QString::fromStdString(formatAmount(v, 2)); }

QString rateText(double v) {
    QString t = QString::fromStdString(formatAmount(v, 6));
    // ",0.00####": two decimals always, up to six when the value has them
    while (t.endsWith(QLatin1Char('0')) && t.size() - t.indexOf(QLatin1Char(',')) > 3) t.chop(1);
    return t;
}

QString shareText(double v) {
    if (v == std::trunc(v)) return QString::fromStdString(formatAmount(v, 0));
    QString t = QString::fromStdString(formatAmount(v, 6));
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    return t;
}

Checked checkAmountText(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Znesek ne sme biti prazen!");
    return checkTypedAmount(text);
}

Checked checkTypedAmount(const QString& text) {
    const AmountReading r = readAmount(text.toStdString());
    if (r.tooLarge || (r.value && std::fabs(*r.value) >= MaxTypedAmount)) return QString::fromUtf8(AmountTooLargeText);
    if (r.value && !wholeCents(*r.value)) return QString::fromUtf8(CentsOnlyText);
    if (r.value) return *r.value;
    return QStringLiteral("Znesek ni pravilen!");
}

Checked checkRateText(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Obrestna mera ne sme biti prazna!");
    const AmountReading r = readAmount(text.toStdString());
    if (r.tooLarge || (r.value && *r.value > MaxTypedRate)) return QString::fromUtf8(RateTooLargeText);
    if (r.value) return *r.value;
    return QStringLiteral("Obrestna mera ni pravilna!");
}

Checked checkShareText(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Delež R/TOM v % ne sme biti prazen!");
    const auto v = parseNumber(text);
    if (!v) return QStringLiteral("Delež R/TOM v % ni pravilen!");
    if (*v > 1000) return QStringLiteral("Delež R/TOM v % ne sme biti večji od 1000 %!");
    if (*v < 0) return QStringLiteral("Delež R/TOM v % ne sme biti manjši od 0 %!");
    return *v;
}

Checked checkDebtAmountText(const QString& text) {
    if (text.trimmed().isEmpty()) return 0.0;
    return checkTypedAmount(text);
}

}  // namespace orv::calc
