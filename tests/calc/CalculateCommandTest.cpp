// Calculate driven through the real tabs: the checks and their order, the titles, the R
// message, what reaches the engine, the header record, the letter, and whole rounds on both
// tabs compared with the engine run on the same tables.
#include "core/Amount.h"
#include "CalcFrontFixture.h"
#include "calc/CalcService.h"
#include "calc/DebtChanges.h"
#include "calc/RateSource.h"
#include "engines/Rows.h"
#include "store/DataSet.h"

#include <QLabel>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

const QString AmountRefusal = QStringLiteral("Znesek mora biti večji od 0!");
const QString EmptyDate = QStringLiteral("Datum ne sme biti prazen!");
const QString DateOrder = QStringLiteral("Končni datum ne sme biti manjši od začetnega datuma!");

struct DefaultCheckCase {
    const char* name;
    const char* amount;
    std::optional<Date> from, to;
    QString expected;  // empty: the check passes and the engine runs
};

class DefaultChecks : public CalcFrontTest, public ::testing::WithParamInterface<DefaultCheckCase> {};

TEST_P(DefaultChecks, ShowOnlyTheFirstRefusal) {
    const auto& c = GetParam();
    type(zam().zamZnesek(), QString::fromLatin1(c.amount));
    zam().zamDatumOd()->setValue(c.from);
    zam().zamDatumDo()->setValue(c.to);
    messages.texts.clear();
    calculateZam();
    if (c.expected.isEmpty()) {
        EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
        EXPECT_FALSE(resultsCleared);
    } else {
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], c.expected);
        EXPECT_TRUE(resultsCleared);  // nothing ran
        EXPECT_EQ(count("SELECT count(*) FROM OBRACUN"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calculate, DefaultChecks,
    ::testing::Values(DefaultCheckCase{"AmountZeroAndNoStart", "0", std::nullopt, d(2010, 1, 1), AmountRefusal},
                      DefaultCheckCase{"AmountNegative", "-5", d(2010, 1, 1), d(2010, 1, 1), AmountRefusal},
                      DefaultCheckCase{"NoStart", "100", std::nullopt, d(2010, 1, 1), EmptyDate},
                      DefaultCheckCase{"NoEnd", "100", d(2010, 1, 1), std::nullopt, EmptyDate},
                      DefaultCheckCase{"EndBeforeStart", "100", d(2010, 1, 2), d(2010, 1, 1), DateOrder},
                      DefaultCheckCase{"EqualDatesPass", "100", d(2010, 1, 1), d(2010, 1, 1), QString()}),
    [](const auto& p) { return std::string(p.param.name); });

struct ContractualCheckCase {
    const char* name;
    bool revalued;
    const char* amount;
    const char* rate;
    std::optional<Date> from;
    QString expected;
};

class ContractualChecks : public CalcFrontTest, public ::testing::WithParamInterface<ContractualCheckCase> {};

TEST_P(ContractualChecks, ShowOnlyTheFirstRefusal) {
    const auto& c = GetParam();
    click(pog().rbPogodbene(), c.revalued ? 1 : 0);
    type(pog().pogZnesek(), QString::fromLatin1(c.amount));
    type(pog().pogObrMera(), QString::fromLatin1(c.rate));
    pog().pogDatumOd()->setValue(c.from);
    type(pog().pogDatumDo(), QStringLiteral("1.3.2001"));
    messages.texts.clear();
    calculatePog();
    if (c.expected.isEmpty()) {
        EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
        EXPECT_GT(count("SELECT count(*) FROM OBRACUN"), 0);
    } else {
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calculate, ContractualChecks,
    ::testing::Values(
        ContractualCheckCase{"AmountBeforeRate", false, "0", "0", std::nullopt, AmountRefusal},
        ContractualCheckCase{"RateZeroWithoutRevaluation", false, "100", "0", std::nullopt, QStringLiteral("Obrestna mera ne sme biti enaka ali manjša 0!")},
        ContractualCheckCase{"RateNegativeWithRevaluation", true, "100", "-1", std::nullopt, QStringLiteral("Obrestna mera ne sme biti manjša od 0!")},
        ContractualCheckCase{"RateBeforeDate", false, "100", "-1", std::nullopt, QStringLiteral("Obrestna mera ne sme biti enaka ali manjša 0!")},
        ContractualCheckCase{"DateAfterRate", true, "100", "0", std::nullopt, EmptyDate},
        ContractualCheckCase{"RateZeroWithRevaluationRuns", true, "100", "0", d(2000, 1, 1), QString()}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- titles ----

struct DefaultTitleCase {
    const char* name;
    bool revalued, withChanges, zomTom, zomTom1;
    Date to;
    const char* title;
};

class DefaultTitles : public CalcFrontTest, public ::testing::WithParamInterface<DefaultTitleCase> {};

TEST_P(DefaultTitles, AreShownOnTheResultGroupAndStoredInTheHeader) {
    const auto& c = GetParam();
    if (c.withChanges) {
        work->insert("PlaciloZam", {{"Datum", d(2001, 5, 1)}, {"Znesek", 10.0}, {"Dolg", 0.0}, {"Valuta", "SIT"}});
        zam().zamCBPlac()->setChecked(true);
    }
    zam().zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2001"));
    zam().zamDatumDo()->setValue(c.to);
    click(zam().rbZamudne(), c.revalued ? 1 : 0);
    zam().zomTomCb()->setChecked(c.zomTom);
    zam().zomTomCb1()->setChecked(c.zomTom1);
    calculateZam();
    EXPECT_EQ(zam().zamGBObracun()->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(QString::fromStdString(work->query("SELECT NazivIzracuna FROM Izracun").rows.at(0).at(0).asText()), QString::fromUtf8(c.title));
}

INSTANTIATE_TEST_SUITE_P(
    Calculate, DefaultTitles,
    ::testing::Values(
        DefaultTitleCase{"Plain", false, false, false, false, d(2003, 1, 1), " Zamudne obresti brez revalorizacije "},
        DefaultTitleCase{"WithChanges", false, true, false, false, d(2003, 1, 1), " Zamudne obresti brez revalorizacije  - Spremembe dolga"},
        DefaultTitleCase{"Revalued", true, false, false, false, d(2003, 1, 1), " Zamudne obresti z revalorizacijo "},
        DefaultTitleCase{"ZomTomOpen", true, false, true, false, d(2002, 1, 1), " Zamudne obresti z revalorizacijo - ZOM-TOM (od 1.1.2002)"},
        DefaultTitleCase{"ZomTomUntil2003WithChanges", true, true, true, true, d(2004, 1, 1),
                         " Zamudne obresti z revalorizacijo  - Spremembe dolga- ZOM-TOM (od 1.1.2002 do 27.6.2003)"},
        DefaultTitleCase{"ZomTomEndingBefore2002", true, false, true, false, d(2001, 12, 31), " Zamudne obresti z revalorizacijo "}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CalcFrontTest, ContractualTitlesNameTheRevaluationKindAndTheDebtChanges) {
    type(pog().pogZnesek(), QStringLiteral("1000"));
    type(pog().pogObrMera(), QStringLiteral("8"));
    type(pog().pogDatumOd(), QStringLiteral("1.1.2000"));
    type(pog().pogDatumDo(), QStringLiteral("31.12.2000"));
    calculatePog();
    EXPECT_EQ(pog().pogGBObracun()->title(), QStringLiteral(" Pogodbene obresti brez revalorizacije "));
    click(pog().rbPogodbene(), 1);
    click(pog().pogRBReval(), 1);
    calculatePog();
    EXPECT_EQ(pog().pogGBObracun()->title(), QStringLiteral(" Pogodbene obresti z revalorizacijo - R tekočega meseca (do 28.02.2001)"));
    work->insert("PlaciloPog", {{"Datum", d(2000, 6, 1)}, {"Znesek", 10.0}, {"Dolg", 0.0}, {"Valuta", "SIT"}});
    pog().pogCBPlac()->setChecked(true);
    calculatePog();
    EXPECT_EQ(pog().pogGBObracun()->title(),
              QStringLiteral(" Pogodbene obresti z revalorizacijo - R tekočega meseca (do 28.02.2001) - Spremembe dolga"));
}

// ---- the R message ----

TEST_F(CalcFrontTest, RevaluationByROnlyRunsUpToTheFirstOfMarch2001) {
    click(pog().rbPogodbene(), 1);
    click(pog().pogRBReval(), 1);
    type(pog().pogZnesek(), QStringLiteral("1000"));
    type(pog().pogObrMera(), QStringLiteral("5"));
    type(pog().pogDatumOd(), QStringLiteral("1.1.2000"));
    type(pog().pogDatumDo(), QStringLiteral("1.3.2001"));
    messages.texts.clear();
    calculatePog();
    // the engine runs (the invented R table ends with February 2001, which the coverage warning says)
    for (const auto& t : messages.texts) EXPECT_TRUE(t.startsWith(QStringLiteral("Opozorilo: tabela obrestnih mer R"))) << t.toStdString();
    const auto rows = count("SELECT count(*) FROM OBRACUN");
    ASSERT_GT(rows, 0);
    const QString title = pog().pogGBObracun()->title();

    type(pog().pogDatumDo(), QStringLiteral("2.3.2001"));  // the end date keeps the result
    messages.texts.clear();
    calculatePog();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Revalorizacijska stopnja R obstaja samo do 28.02.2001, zato izračun ni mogoč!\r"
                                                "Za revalorizacijo izberite možnost \"R prejšnjega meseca do 4.8.1995, nato TOM\"."));
    EXPECT_EQ(pog().pogGBObracun()->title(), title);
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN"), rows);
    EXPECT_EQ(pog().grid()->model()->rowCount(), rows);
    // the header still describes the result that was computed, not the refused request
    EXPECT_EQ(work->query("SELECT DatumDo FROM Izracun").rows.at(0).at(0).asDate(), d(2001, 3, 1));

    click(pog().pogRBReval(), 2);  // R, then TOM: no limit
    messages.texts.clear();
    calculatePog();
    EXPECT_TRUE(std::none_of(messages.texts.begin(), messages.texts.end(), [](const QString& t) { return t.startsWith(QStringLiteral("Revalorizacijska")); }));
}

TEST_F(CalcFrontTest, TheShareOfRReachesTheEngineWithoutItsFraction) {
    click(pog().rbPogodbene(), 1);
    ASSERT_TRUE(pog().pogDelezR()->isEnabled());
    type(pog().pogZnesek(), QStringLiteral("10.000,00"));
    type(pog().pogObrMera(), QStringLiteral("6"));
    type(pog().pogDatumOd(), QStringLiteral("1.1.1993"));
    type(pog().pogDatumDo(), QStringLiteral("31.12.1996"));
    type(pog().pogDelezR(), QStringLiteral("99,7"));
    calculatePog();
    const auto shown = pog().grid()->model();

    calc::ContractualRevaluedCalc c;
    c.request.Method = engines::Conformal;
    c.request.DateFrom = d(1993, 1, 1);
    c.request.DateTo = d(1996, 12, 31);
    c.request.Amount = 10000;
    c.request.Rate = 6;
    const auto rates = calc::loadRates(*shared);
    auto rowsFor = [&](int share) {
        c.request.ShareR = share;
        return engines::inBrowseOrder(calc::runCalculation(c, rates, {}).result.rows);
    };
    const auto with99 = rowsFor(99), with100 = rowsFor(100);
    ASSERT_EQ(shown->rowCount(), static_cast<int>(with99.size()));
    ASSERT_NE(with99.back().O_Saldo, with100.back().O_Saldo);
    EXPECT_EQ(shown->row(shown->rowCount() - 1).saldo, with99.back().O_Saldo);
    EXPECT_EQ(work->query("SELECT DelezR FROM Izracun").rows.at(0).at(0).asInt(), 99);
}

// ---- the header record ----

TEST_F(CalcFrontTest, TheHeaderOfADefaultCalculation) {
    work->insert("PlaciloZam", {{"Datum", d(2008, 5, 1)}, {"Znesek", 10.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    zam().zamCBPlac()->setChecked(true);
    type(zam().zamZnesek(), QStringLiteral("1.234,56"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2007"));
    type(zam().zamDatumDo(), QStringLiteral("31.12.2009"));
    click(zam().zamRBMetoda(), 0);
    calculateZam();
    const auto q = work->query("SELECT * FROM Izracun");
    ASSERT_EQ(q.rows.size(), 1u);
    EXPECT_EQ(q.at(0, "Datum").asDate(), clock.today());
    EXPECT_EQ(q.at(0, "DatumOd").asDate(), d(2007, 1, 1));
    EXPECT_EQ(q.at(0, "DatumDo").asDate(), d(2009, 12, 31));
    EXPECT_EQ(q.at(0, "Metoda").asInt(), 0);
    EXPECT_EQ(q.at(0, "Znesek").asFloat(), 1234.56);
    EXPECT_TRUE(q.at(0, "Placila").asBool());
    EXPECT_EQ(q.at(0, "NazivIzracuna").asText(), " Zamudne obresti brez revalorizacije  - Spremembe dolga");
    EXPECT_EQ(q.at(0, "ObrMera").asFloat(), 0.0);
    EXPECT_EQ(q.at(0, "PogReval").asInt(), 0);
    EXPECT_EQ(q.at(0, "DniVLetu").asInt(), 0);
    EXPECT_EQ(q.at(0, "DelezR").asInt(), 0);
    EXPECT_EQ(q.at(0, "PogValuta").asText(), "EUR");  // the start date is after 31.12.2006
    EXPECT_EQ(q.at(0, "VrstaIzracuna").asInt(), 1);
    EXPECT_TRUE(q.at(0, "PrviDan").asBool());
    EXPECT_FALSE(q.at(0, "ZadnjiDan").asBool());
    EXPECT_FALSE(q.at(0, "Zaokrozi").asBool());

    type(zam().zamDatumOd(), QStringLiteral("31.12.2006"));
    click(zam().rbZamudne(), 1);
    calculateZam();
    const auto r = work->query("SELECT PogValuta, VrstaIzracuna FROM Izracun");
    EXPECT_EQ(r.at(0, "PogValuta").asText(), "SIT");
    EXPECT_EQ(r.at(0, "VrstaIzracuna").asInt(), 2);
}

struct PogHeaderCase {
    const char* name;
    bool revalued;
    const char* currency;
    const char* daysInYear;
    const char* from;
    int revalKind;
    // expected
    const char* pogValuta;
    int dniVLetu, delezR, vrsta;
};

class PogHeader : public CalcFrontTest, public ::testing::WithParamInterface<PogHeaderCase> {};

TEST_P(PogHeader, StoresTheContractualFields) {
    const auto& c = GetParam();
    pog().pogCbValuta()->setCurrentText(QString::fromLatin1(c.currency));
    click(pog().rbPogodbene(), c.revalued ? 1 : 0);
    click(pog().pogRBReval(), c.revalKind);
    pog().cbDniVLetu()->setCurrentText(QString::fromLatin1(c.daysInYear));
    type(pog().pogZnesek(), QStringLiteral("500"));
    type(pog().pogObrMera(), QStringLiteral("7,125"));
    type(pog().pogDatumOd(), QString::fromLatin1(c.from));
    type(pog().pogDatumDo(), QStringLiteral("31.12.2008"));
    type(pog().pogDelezR(), QStringLiteral("80"));
    calculatePog();
    const auto q = work->query("SELECT * FROM Izracun");
    ASSERT_EQ(q.rows.size(), 1u);
    EXPECT_EQ(q.at(0, "ObrMera").asFloat(), 7.125);
    EXPECT_EQ(q.at(0, "PogReval").asInt(), c.revalKind);
    EXPECT_EQ(q.at(0, "DniVLetu").asInt(), c.dniVLetu);
    EXPECT_EQ(q.at(0, "DelezR").asInt(), c.delezR);
    EXPECT_EQ(q.at(0, "PogValuta").asText(), c.pogValuta);
    EXPECT_EQ(q.at(0, "VrstaIzracuna").asInt(), c.vrsta);
    EXPECT_EQ(q.at(0, "Metoda").asInt(), 0);
    EXPECT_FALSE(q.at(0, "Placila").asBool());
}

INSTANTIATE_TEST_SUITE_P(Calculate, PogHeader,
                         ::testing::Values(PogHeaderCase{"PlainKeepsItsCurrency", false, "CHF", "360", "1.1.2005", 2, "CHF", 360, 100, 3},
                                           PogHeaderCase{"PlainActualDays", false, "USD", "Dejansko", "1.1.2005", 2, "USD", 0, 100, 3},
                                           PogHeaderCase{"RevaluedBefore2007IsSit", true, "EUR", "365", "31.12.2006", 2, "SIT", 365, 80, 4},
                                           PogHeaderCase{"RevaluedFrom2007IsEur", true, "EUR", "366", "1.1.2007", 2, "EUR", 366, 80, 4}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- step 12 ----

TEST_F(CalcFrontTest, TheLetterOfTheReportIsChosenAfterEveryCalculate) {
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2010"));
    type(zam().zamDatumDo(), QStringLiteral("1.1.2011"));
    calculateZam();
    EXPECT_EQ(results.reportName, "IzpisZom");
    EXPECT_EQ(front->letters().field("ImeDopisa").asText(), "IzpisZom");
    // a failed check keeps the report name and still positions the letters
    work->exec("UPDATE Dopisi SET ImeDopisa = 'IZPISZOM' WHERE ImeDopisa = 'IzpisZom'");
    front->letters().refresh();
    front->letters().first();
    type(zam().zamZnesek(), QStringLiteral("0"));
    calculateZam();
    EXPECT_EQ(front->letters().field("ImeDopisa").asText(), "IZPISZOM");
}

// ---- whole rounds ----
// The rounds below compare the grid with the engine run on the same tables and debt changes.
// They prove that the tab built the right request (amount, dates, method, kind, currency,
// changes) and shows every row the engine wrote; they do not prove the figures, which the
// engine tests and the hand-worked rounds after them do.

void expectRowsShown(const calc::ObracunModel& model, const std::vector<engines::ObracunRow>& expected) {
    ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < model.rowCount(); ++i) {
        const auto& shown = model.row(i);
        const auto& e = expected[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(shown.od, e.O_OD.serial());
        EXPECT_EQ(shown.doo, e.O_DO.serial());
        EXPECT_EQ(std::string(shown.ind), e.IND);
        EXPECT_EQ(shown.dni, e.O_DNI);
        EXPECT_EQ(shown.real, e.O_REAL);
        EXPECT_EQ(shown.reval, e.O_REVAL);
        EXPECT_EQ(shown.saldo, e.O_Saldo);
        EXPECT_EQ(shown.placila, e.O_Placila);
        EXPECT_EQ(shown.opomba.toStdString(), e.Opomba.value_or(""));
    }
}

TEST_F(CalcFrontTest, AWholeDefaultRoundShowsTheEngineRowsAndTotals) {
    work->insert("PlaciloZam", {{"Datum", d(1994, 3, 10)}, {"Znesek", 20000.0}, {"Dolg", 0.0}, {"Valuta", "SIT"}, {"Opomba", "obrok"}});
    work->insert("PlaciloZam", {{"Datum", d(2008, 2, 1)}, {"Znesek", 0.0}, {"Dolg", 50.0}, {"Valuta", "EUR"}});
    zam().zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
    zam().zamCBPlac()->setChecked(true);
    type(zam().zamZnesek(), QStringLiteral("100.000"));
    type(zam().zamDatumOd(), QStringLiteral("15.6.1991"));
    type(zam().zamDatumDo(), QStringLiteral("31.12.2012"));
    click(zam().rbZamudne(), 1);
    calculateZam();

    calc::DefaultCalc c;
    c.revalued = true;
    c.request.WithDebtChanges = true;
    c.request.Method = engines::Linear;
    c.request.DateFrom = d(1991, 6, 15);
    c.request.DateTo = d(2012, 12, 31);
    c.request.Amount = 100000;
    c.request.Currency = "SIT";
    const auto expected = calc::runCalculation(c, calc::loadRates(*shared), calc::loadDebtChanges(*work, "PlaciloZam"));
    ASSERT_FALSE(expected.result.message);
    expectRowsShown(*zam().grid()->model(), engines::inBrowseOrder(expected.result.rows));
    const auto& footer = *zam().grid()->footer();
    EXPECT_EQ(footer.text(calc::C_SALDO).toStdString(), expected.result.summary.GlobGlavnica.value());
    EXPECT_EQ(footer.text(calc::C_REAL).toStdString(), expected.result.summary.GlobObresti.value());
    EXPECT_EQ(footer.text(calc::C_DO), QStringLiteral("Skupaj"));
    double days = 0;
    for (const auto& r : expected.result.rows) days += r.O_DNI;
    EXPECT_EQ(footer.text(calc::C_DNI), QString::number(days, 'f', 0));
    EXPECT_EQ(results.globStDni, formatAmount(days, 0));  // printed with thousands separators
    EXPECT_EQ(results.reportName, "IzpisZomRevPlac");
    EXPECT_EQ(zam().grid()->levels()->currentWidget(), zam().grid()->resultLevel());
    EXPECT_FALSE(resultsCleared);
}

TEST_F(CalcFrontTest, AWholeContractualRoundShowsTheEngineRowsAndTotals) {
    work->insert("PlaciloPog", {{"Datum", d(2020, 3, 10)}, {"Znesek", 100.0}, {"Dolg", 30.0}, {"Valuta", "EUR"}});
    work->insert("PlaciloPog", {{"Datum", d(2020, 3, 10)}, {"Znesek", 0.0}, {"Dolg", 500.0}, {"Valuta", "EUR"}, {"Opomba", "nakup"}});
    pog().pogCBPlac()->setChecked(true);
    type(pog().pogZnesek(), QStringLiteral("5.000,00"));
    type(pog().pogObrMera(), QStringLiteral("7,5"));
    type(pog().pogDatumOd(), QStringLiteral("1.1.2019"));
    type(pog().pogDatumDo(), QStringLiteral("30.6.2021"));
    pog().cbDniVLetu()->setCurrentText(QStringLiteral("365"));
    click(pog().pogRBMetoda(), 1);
    calculatePog();
    ASSERT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();

    calc::ContractualCalc c;
    c.request.WithDebtChanges = true;
    c.request.Method = engines::Linear;
    c.request.DateFrom = d(2019, 1, 1);
    c.request.DateTo = d(2021, 6, 30);
    c.request.Amount = 5000;
    c.request.Rate = 7.5;
    c.request.DaysInYear = *engines::DayCount::of(365);
    const auto expected = calc::runCalculation(c, calc::loadRates(*shared), calc::loadDebtChanges(*work, "PlaciloPog"));
    const auto rows = engines::inBrowseOrder(expected.result.rows);
    expectRowsShown(*pog().grid()->model(), rows);
    // a row with both amounts enters as their net change
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.IND == "PLC" && r.O_Placila == -70.0; }), 1);
    EXPECT_EQ(pog().grid()->footer()->text(calc::C_SALDO).toStdString(), expected.result.summary.GlobGlavnica.value());
    EXPECT_EQ(pog().grid()->footer()->text(calc::C_DO), QStringLiteral("Skupaj"));  // the totals are named on both tabs
    EXPECT_EQ(results.reportName, "IzpisPogPlac");
}

// ---- rounds worked by hand ----

// 1 000,00 over 2002 at 8 % (1.1.-30.6.) and 9 % (1.7.-31.12.), linear: both ends of the first
// half count (181 days), the second half ends on the end date (183 days).
// 1000 * 0.08 * 181/365 = 39,6712; 1000 * 0.09 * 183/365 = 45,1233; together 84,7945.
TEST_F(CalcFrontTest, ADefaultRoundByHandShowsItsFigures) {
    shared->exec("UPDATE ZOBREST SET STOPNJA = 8 WHERE ODDAT = '2002-01-01'");
    shared->exec("UPDATE ZOBREST SET STOPNJA = 9 WHERE ODDAT = '2002-07-01'");
    type(zam().zamZnesek(), QStringLiteral("1.000,00"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2002"));
    type(zam().zamDatumDo(), QStringLiteral("31.12.2002"));
    click(zam().rbZamudne(), 0);
    click(zam().zamRBMetoda(), 1);
    calculateZam();
    ASSERT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    const auto& m = *zam().grid()->model();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.row(0).dni, 181);
    EXPECT_EQ(m.row(1).dni, 183);
    // in cents: 1000 × 8 % × 181 / 365 = 39.6712 -> 39.67, × 183 / 365 = 45.1233 -> 45.12
    EXPECT_NEAR(m.row(0).real, 39.67, 1e-9);
    EXPECT_NEAR(m.row(1).real, 45.12, 1e-9);
    EXPECT_NEAR(m.row(1).saldo, 1084.79, 1e-9);
    EXPECT_EQ(m.data(m.index(0, calc::C_REAL)).toString(), QStringLiteral("39,67"));
    EXPECT_EQ(zam().grid()->footer()->text(calc::C_REAL), QStringLiteral("84,79 EUR"));
    EXPECT_EQ(zam().grid()->footer()->text(calc::C_SALDO), QStringLiteral("1.084,79 EUR"));
    EXPECT_EQ(zam().grid()->footer()->text(calc::C_DNI), QStringLiteral("364"));
}

// 12.000,00 at 7,5 % a year, 365-day year, linear, 1.1.2009 - 1.1.2010: 365 days,
// 12000 * 0.075 * 365/365 = 900,00.
// Conformal over the same year gives the same 900,00 (a whole year at the annual rate).
TEST_F(CalcFrontTest, AContractualRoundByHandShowsItsFigures) {
    type(pog().pogZnesek(), QStringLiteral("12.000"));
    type(pog().pogObrMera(), QStringLiteral("7,5"));
    type(pog().pogDatumOd(), QStringLiteral("1.1.2009"));
    type(pog().pogDatumDo(), QStringLiteral("1.1.2010"));
    pog().cbDniVLetu()->setCurrentText(QStringLiteral("365"));
    for (int method : {1, 0}) {
        click(pog().pogRBMetoda(), method);
        calculatePog();
        ASSERT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
        const auto& m = *pog().grid()->model();
        ASSERT_EQ(m.rowCount(), 1) << method;
        EXPECT_EQ(m.row(0).dni, 365);
        EXPECT_NEAR(m.row(0).real, 900.0, 1e-9) << method;
        EXPECT_NEAR(m.row(0).saldo, 12900.0, 1e-9) << method;
        EXPECT_EQ(pog().grid()->footer()->text(calc::C_SALDO), QStringLiteral("12.900,00 EUR")) << method;
    }
}

// ---- the rate coverage warning ----

TEST_F(CalcFrontTest, ACalculationOutsideTheRateTablesWarnsOnceAndKeepsItsResult) {
    work->exec("DELETE FROM OBRACUN");
    shared->exec("DELETE FROM ZOBREST WHERE ODDAT < '2003-01-01'");
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.1995"));
    type(zam().zamDatumDo(), QStringLiteral("31.12.2004"));
    calculateZam();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Opozorilo: tabela obrestnih mer ZOM ne pokriva obdobja od 01.01.1995 do 31.12.2002. "
                                                "Izračun za to obdobje ni zanesljiv."));
    EXPECT_GT(zam().grid()->model()->rowCount(), 0);
    // the result says so where its figures are, above what is owed, until the request changes
    QLabel* incomplete = zam().grid()->incompleteLine();
    EXPECT_FALSE(incomplete->isHidden());
    EXPECT_EQ(incomplete->text(), QStringLiteral("Izračun ni popoln: tabela obrestnih mer ZOM ne pokriva obdobja od 01.01.1995 do 31.12.2002."));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2003"));
    EXPECT_TRUE(incomplete->isHidden());
    calculateZam();
    EXPECT_TRUE(incomplete->isHidden());
}

TEST_F(CalcFrontTest, AnEngineThatStopsLeavesAnEmptyGridAndEmptyFooters) {
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2010"));
    calculateZam();
    ASSERT_GT(zam().grid()->model()->rowCount(), 0);
    shared->exec("DELETE FROM ZOBREST");
    messages.texts.clear();
    zam().btIzracZam()->click();  // the same request again: nothing cleared it before
    ASSERT_EQ(messages.texts.size(), 1u);  // the engine's message, no coverage warning besides
    EXPECT_EQ(messages.texts[0], QStringLiteral("Za podano časovno obdobje ni podatkov za ZOM!"));
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN"), 0);
    EXPECT_EQ(zam().grid()->model()->rowCount(), 0);
    for (int c = 0; c < calc::ResultColumnCount; ++c) {
        EXPECT_EQ(zam().grid()->footer()->text(c), QString()) << c;
    }
}

// ---- Enter as Tab ----

TEST_F(CalcFrontTest, EnterAfterAmountAndDatesLandsOnIzracunaj) {
    QWidget& tab = zam();
    tab.show();
    QApplication::setActiveWindow(&tab);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    zam().zamZnesek()->setFocus();
    zam().zamZnesek()->selectAll();
    QTest::keyClicks(zam().zamZnesek(), QStringLiteral("2500"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), zam().zamCbValuta());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), zam().zamDatumOd()->lineEdit());
    zam().zamDatumOd()->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.1.2010"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), zam().zamDatumDo()->lineEdit());
    zam().zamDatumDo()->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("31.12.2012"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), zam().btIzracZam());
    EXPECT_EQ(zam().zamZnesek()->value(), 2500.0);
    EXPECT_EQ(zam().zamDatumOd()->value(), d(2010, 1, 1));
    EXPECT_EQ(zam().zamDatumDo()->value(), d(2012, 12, 31));
    QTest::keyClick(zam().btIzracZam(), Qt::Key_Return);  // and Enter there calculates
    EXPECT_FALSE(resultsCleared);
    EXPECT_GT(zam().grid()->model()->rowCount(), 0);
}

TEST_F(CalcFrontTest, TheContractualTabOrderLeadsFromAmountToIzracunaj) {
    QWidget& tab = pog();
    tab.show();
    QApplication::setActiveWindow(&tab);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    pog().pogZnesek()->setFocus();
    std::vector<QWidget*> seen;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        seen.push_back(QApplication::focusWidget());
    }
    // PogDelezR is disabled without revaluation and is passed over
    const std::vector<QWidget*> expected{pog().pogCbValuta(), pog().pogObrMera(), pog().pogDatumOd()->lineEdit(), pog().pogDatumDo()->lineEdit(),
                                         pog().cbDniVLetu(), pog().btIzracPog()};
    EXPECT_EQ(seen, expected);
}

}  // namespace

// ---- debt changes outside the period ----

// The engines leave out changes dated before the start or after the end; the user is told
// which dates, once, and the calculation goes on without them.
TEST_F(CalcFrontTest, DebtChangesOutsideThePeriodAreNamedInOneWarning) {
    work->insert("PlaciloZam", {{"Datum", d(2013, 3, 1)}, {"Znesek", 0.0}, {"Dolg", 50.0}, {"Valuta", "EUR"}});
    work->insert("PlaciloZam", {{"Datum", d(2011, 3, 1)}, {"Znesek", 100.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    work->insert("PlaciloZam", {{"Datum", d(2009, 12, 31)}, {"Znesek", 100.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    work->insert("PlaciloZam", {{"Datum", d(2013, 3, 1)}, {"Znesek", 10.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    zam().zamCBPlac()->setChecked(true);
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2010"));
    type(zam().zamDatumDo(), QStringLiteral("31.12.2012"));
    messages.texts.clear();
    calculateZam();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Opozorilo: spremembe dolga z datumom zunaj obdobja izračuna (od 01.01.2010 do 31.12.2012) "
                                                "niso upoštevane: 31.12.2009, 01.03.2013."));
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN WHERE IND = 'PLC'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN WHERE IND = 'PLC' AND O_OD = '2011-03-01'"), 1);
    EXPECT_FALSE(resultsCleared);

    // with every change inside, nothing to say
    work->exec("DELETE FROM PlaciloZam WHERE Datum <> '2011-03-01'");
    messages.texts.clear();
    zam().btIzracZam()->click();
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
}

// ---- typed numbers ----

// The tabs read a number as the command line and a debt-change file do (an amount here: a rate
// above 1 000 % is refused).
TEST_F(CalcFrontTest, TypedNumbersMeanWhatTheyMeanOnTheCommandLine) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"1.000", 1000}, {"1.234,56", 1234.56}, {"1234.56", 1234.56}, {"8.5", 8.5}, {"0.500", 0.5}, {"1234.5", 1234.5}};
    for (const auto& c : cases) {
        type(pog().pogZnesek(), QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(pog().pogZnesek()->value(), c.value) << c.text;
    }
    // an amount is whole cents: a third decimal is refused and the field keeps its value
    messages.texts.clear();
    type(pog().pogZnesek(), QStringLiteral("1234,567"));
    EXPECT_DOUBLE_EQ(pog().pogZnesek()->value(), 1234.5);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Znesek ima lahko največ dve decimalni mesti!"));
    // a rate reads the same way
    type(pog().pogObrMera(), QStringLiteral("8.5"));
    EXPECT_DOUBLE_EQ(pog().pogObrMera()->value(), 8.5);
}
