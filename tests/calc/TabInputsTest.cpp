// The inputs of both tabs: defaults, options that enable one another, the tolar-to-euro return,
// refusals of edited fields, the unsaved-change flags, and which changes empty the result.
#include "CalcFrontFixture.h"

#include <QTest>
#include <QToolButton>

using namespace orv;
using namespace orv::test;

namespace {

TEST_F(CalcFrontTest, DefaultsFollowToday) {
    EXPECT_EQ(zam().zamZnesek()->text(), QStringLiteral("0,00"));
    EXPECT_EQ(zam().zamCbValuta()->currentText(), QStringLiteral("EUR"));
    EXPECT_EQ(zam().zamDatumOd()->value(), d(1990, 1, 1));
    EXPECT_EQ(zam().zamDatumDo()->value(), d(2025, 3, 15));
    EXPECT_EQ(zam().zamRBMetoda()->checkedId(), 1);
    EXPECT_EQ(zam().rbZamudne()->checkedId(), 0);
    EXPECT_FALSE(zam().zomTomCb()->isEnabled());
    EXPECT_FALSE(zam().zomTomCb1()->isEnabled());
    EXPECT_EQ(pog().pogDatumOd()->value(), d(2025, 2, 15));
    EXPECT_EQ(pog().pogDatumDo()->value(), d(2025, 3, 15));
    EXPECT_EQ(pog().pogDelezR()->text(), QStringLiteral("100"));
    EXPECT_FALSE(pog().pogDelezR()->isEnabled());
    EXPECT_EQ(pog().pogRBReval()->checkedId(), 2);
    EXPECT_FALSE(pog().pogRBRevalBox()->isEnabled());
    EXPECT_EQ(pog().pogRBMetoda()->checkedId(), 0);
    EXPECT_EQ(pog().cbDniVLetu()->currentText(), QStringLiteral("Dejansko"));
    EXPECT_EQ(pog().pogCbValuta()->count(), 16);
    // a month back from the 31st is the last day of the shorter month
    clock.set(DateTime{d(2024, 3, 31), 0});
    pog().setStartDefaults(clock.today());
    EXPECT_EQ(pog().pogDatumOd()->value(), d(2024, 2, 29));
}

TEST_F(CalcFrontTest, ZomTomOptionsFollowTheRevaluationAndTheStartDate) {
    click(zam().rbZamudne(), 1);
    EXPECT_TRUE(zam().zomTomCb()->isEnabled());
    type(zam().zamDatumOd(), QStringLiteral("1.1.2001"));
    zam().zomTomCb1()->setChecked(true);  // not without the first one
    EXPECT_FALSE(zam().zomTomCb1()->isChecked());
    zam().zomTomCb()->setChecked(true);
    zam().zomTomCb1()->setChecked(true);
    EXPECT_TRUE(zam().zomTomCb1()->isChecked());
    type(zam().zamDatumOd(), QStringLiteral("28.6.2003"));  // after 27.6.2003 ZOM-TOM cannot start
    EXPECT_FALSE(zam().zomTomCb()->isChecked());
    EXPECT_FALSE(zam().zomTomCb1()->isChecked());
    zam().zomTomCb()->setChecked(true);
    EXPECT_FALSE(zam().zomTomCb()->isChecked());
    type(zam().zamDatumOd(), QStringLiteral("27.6.2003"));
    zam().zomTomCb()->setChecked(true);
    EXPECT_TRUE(zam().zomTomCb()->isChecked());
    click(zam().rbZamudne(), 0);
    EXPECT_FALSE(zam().zomTomCb()->isChecked());
    EXPECT_FALSE(zam().zomTomCb()->isEnabled());
    EXPECT_FALSE(zam().zomTomCb1()->isEnabled());
}

// SIT is for a period that starts before 2007: the box is checked once the period is complete
// (the end date left, Izračunaj), says why when it returns to EUR, and a greyed box never shows SIT
// for a later start.
TEST_F(CalcFrontTest, TolarsAreCheckedOnceThePeriodIsCompleteAndSaidWhenTheyCannotBe) {
    const QString why = QString::fromUtf8(calc::SitOnlyBefore2007Text);
    // default tab: SIT chosen over the old period stays while the user types the tolar dates
    type(zam().zamDatumOd(), QStringLiteral("1.1.2020"));
    zam().zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
    EXPECT_EQ(zam().zamCbValuta()->currentText(), QStringLiteral("SIT"));
    type(zam().zamDatumOd(), QStringLiteral("1.6.2006"));
    type(zam().zamDatumDo(), QStringLiteral("31.12.2006"));
    EXPECT_EQ(zam().zamCbValuta()->currentText(), QStringLiteral("SIT"));
    EXPECT_TRUE(messages.texts.empty());
    // a start after 2006 decides nothing until the end date is left; then EUR, and why
    type(zam().zamDatumOd(), QStringLiteral("1.1.2007"));
    EXPECT_EQ(zam().zamCbValuta()->currentText(), QStringLiteral("SIT"));
    type(zam().zamDatumDo(), QStringLiteral("31.12.2007"));
    EXPECT_EQ(zam().zamCbValuta()->currentText(), QStringLiteral("EUR"));
    EXPECT_EQ(lastMessage(), why);
    // Izračunaj checks too, and computes nothing in a currency the user did not see
    messages.texts.clear();
    type(zam().zamZnesek(), QStringLiteral("1000"));
    zam().zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
    calculateZam();
    EXPECT_EQ(zam().zamCbValuta()->currentText(), QStringLiteral("EUR"));
    EXPECT_EQ(lastMessage(), why);
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN"), 0);

    // contractual tab: revaluation sets the period's currency in a greyed box
    type(pog().pogDatumOd(), QStringLiteral("1.1.2000"));
    click(pog().rbPogodbene(), 1);
    EXPECT_EQ(pog().pogCbValuta()->currentText(), QStringLiteral("SIT"));
    EXPECT_FALSE(pog().pogCbValuta()->isEnabled());
    EXPECT_TRUE(pog().pogDelezR()->isEnabled());
    EXPECT_TRUE(pog().pogRBRevalBox()->isEnabled());
    type(pog().pogDatumOd(), QStringLiteral("2.1.2007"));
    EXPECT_EQ(pog().pogCbValuta()->currentText(), QStringLiteral("EUR"));
    click(pog().rbPogodbene(), 0);
    EXPECT_TRUE(pog().pogCbValuta()->isEnabled());
    EXPECT_FALSE(pog().pogDelezR()->isEnabled());
    // revaluation chosen with a 2020 start: EUR, never a greyed SIT
    type(pog().pogDatumOd(), QStringLiteral("1.1.2020"));
    click(pog().rbPogodbene(), 1);
    EXPECT_EQ(pog().pogCbValuta()->currentText(), QStringLiteral("EUR"));
    click(pog().rbPogodbene(), 0);
    // another currency the user chose stays
    pog().pogCbValuta()->setCurrentText(QStringLiteral("USD"));
    type(pog().pogDatumDo(), QStringLiteral("31.12.2021"));
    EXPECT_EQ(pog().pogCbValuta()->currentText(), QStringLiteral("USD"));
}

struct RefusalCase {
    const char* name;
    const char* field;
    const char* text;
    const char* message;
};

class FieldRefusals : public CalcFrontTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FieldRefusals, ShowTheTextAndKeepTheValue) {
    const auto& c = GetParam();
    QWidget* root = std::string(c.field).rfind("Zam", 0) == 0 ? static_cast<QWidget*>(&zam()) : static_cast<QWidget*>(&pog());
    if (auto* n = root->findChild<ui::NumberEdit*>(QString::fromLatin1(c.field))) {
        const QString before = n->text();
        const double value = n->value();
        type(n, QString::fromUtf8(c.text));
        EXPECT_EQ(n->text(), before);
        EXPECT_EQ(n->value(), value);
    } else {
        auto* f = root->findChild<ui::DateField*>(QString::fromLatin1(c.field));
        ASSERT_NE(f, nullptr);
        const auto before = f->value();
        type(f, QString::fromUtf8(c.text));
        EXPECT_EQ(f->value(), before);
        EXPECT_EQ(f->lineEdit()->text(), ui::dateText(before));
    }
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QString::fromUtf8(c.message));
    EXPECT_FALSE(zamChanged);
    EXPECT_FALSE(pogChanged);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FieldRefusals,
    ::testing::Values(RefusalCase{"EmptyZamAmount", "ZamZnesek", "", "Znesek ne sme biti prazen!"},
                      RefusalCase{"EmptyPogAmount", "PogZnesek", " ", "Znesek ne sme biti prazen!"},
                      RefusalCase{"EmptyRate", "PogObrMera", "", "Obrestna mera ne sme biti prazna!"},
                      // 14 digits before the comma, or more than the reader holds
                      RefusalCase{"HugeZamAmount", "ZamZnesek", "10.000.000.000.000", "Znesek je prevelik (največ 9.999.999.999.999,99)."},
                      RefusalCase{"EndlessPogAmount", "PogZnesek", "999999999999999999999", "Znesek je prevelik (največ 9.999.999.999.999,99)."},
                      RefusalCase{"HugeRate", "PogObrMera", "1.000,5", "Obrestna mera je prevelika!"},
                      RefusalCase{"EmptyShare", "PogDelezR", "", "Delež R/TOM v % ne sme biti prazen!"},
                      RefusalCase{"ShareAbove1000", "PogDelezR", "1000,5", "Delež R/TOM v % ne sme biti večji od 1000 %!"},
                      RefusalCase{"ShareBelow0", "PogDelezR", "-1", "Delež R/TOM v % ne sme biti manjši od 0 %!"},
                      RefusalCase{"EmptyStart", "ZamDatumOd", "", "Datum ne sme biti prazen!"},
                      RefusalCase{"NoSuchDay", "ZamDatumDo", "31.2.2001", "Datum ni pravilen!"},
                      RefusalCase{"ShortYear", "PogDatumOd", "1.1.01", "Datum ni pravilen!"},
                      RefusalCase{"EmptyEnd", "PogDatumDo", "", "Datum ne sme biti prazen!"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CalcFrontTest, AcceptedValuesAreShownInSlovenianForm) {
    type(zam().zamZnesek(), QStringLiteral("1234567,8"));
    EXPECT_EQ(zam().zamZnesek()->text(), QStringLiteral("1.234.567,80"));
    type(pog().pogObrMera(), QStringLiteral("7,1234567"));
    EXPECT_EQ(pog().pogObrMera()->text(), QStringLiteral("7,123457"));
    type(pog().pogObrMera(), QStringLiteral("8"));
    EXPECT_EQ(pog().pogObrMera()->text(), QStringLiteral("8,00"));
    click(pog().rbPogodbene(), 1);
    type(pog().pogDelezR(), QStringLiteral("1000"));
    EXPECT_EQ(pog().pogDelezR()->text(), QStringLiteral("1.000"));
    type(zam().zamDatumOd(), QStringLiteral("3.4.1999"));
    EXPECT_EQ(zam().zamDatumOd()->lineEdit()->text(), QStringLiteral("03.04.1999"));
    zam().zamDatumOd()->todayButton()->click();
    EXPECT_EQ(zam().zamDatumOd()->value(), clock.today());
}

// Which inputs set which unsaved-change flag.
struct FlagCase {
    const char* name;
    std::function<void(CalcFrontTest&, calc::ZamudneObrestiWidget&, calc::PogodbeneObrestiWidget&)> change;
    bool zam, pog;
};

class ChangeFlags : public CalcFrontTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ChangeFlags, AreSetByAcceptedValuesOnly) {
    GetParam().change(*this, zam(), pog());
    EXPECT_EQ(zamChanged, GetParam().zam);
    EXPECT_EQ(pogChanged, GetParam().pog);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ChangeFlags,
    ::testing::Values(
        FlagCase{"ZamAmount", [](auto&, auto& z, auto&) { type(z.zamZnesek(), QStringLiteral("5")); }, true, false},
        FlagCase{"ZamEnd", [](auto&, auto& z, auto&) { type(z.zamDatumDo(), QStringLiteral("1.1.2020")); }, true, false},
        FlagCase{"ZamCurrency", [](auto&, auto& z, auto&) { z.zamCbValuta()->setCurrentText(QStringLiteral("SIT")); }, true, false},
        FlagCase{"ZamMethod", [](auto&, auto& z, auto&) { click(z.zamRBMetoda(), 0); }, false, false},
        FlagCase{"ZamRevaluation", [](auto&, auto& z, auto&) { click(z.rbZamudne(), 1); }, false, false},
        FlagCase{"ZamStopRule", [](auto&, auto& z, auto&) { z.prenehajCB()->setChecked(true); }, false, false},
        FlagCase{"PogRate", [](auto&, auto&, auto& p) { type(p.pogObrMera(), QStringLiteral("3")); }, false, true},
        FlagCase{"PogDays", [](auto&, auto&, auto& p) { p.cbDniVLetu()->setCurrentText(QStringLiteral("360")); }, false, true},
        FlagCase{"PogRevaluationSetsTolarsWithoutAFlag", [](auto&, auto&, auto& p) { click(p.rbPogodbene(), 1); }, false, false},
        FlagCase{"PogRevaluationKind", [](auto&, auto&, auto& p) {
                     click(p.rbPogodbene(), 1);
                     click(p.pogRBReval(), 0);
                 }, false, false},
        FlagCase{"PogSameValueAgain", [](auto&, auto&, auto& p) { type(p.pogZnesek(), QStringLiteral("0,00")); }, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- ClearResults ----

class ClearOnChange : public CalcFrontTest,
                      public ::testing::WithParamInterface<std::pair<const char*, std::function<void(calc::ZamudneObrestiWidget&)>>> {};

TEST_P(ClearOnChange, EmptiesTheResultOnceAndTheTextsEveryTime) {
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2008"));
    type(zam().zamDatumDo(), QStringLiteral("1.1.2010"));
    activeTab = 0;
    front->Calculate();
    ASSERT_FALSE(resultsCleared);
    ASSERT_GT(count("SELECT count(*) FROM OBRACUN"), 0);
    ASSERT_TRUE(results.summary.GlobObresti);

    GetParam().second(zam());
    EXPECT_TRUE(resultsCleared);
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN"), 0);
    EXPECT_EQ(zam().grid()->model()->rowCount(), 0);
    EXPECT_FALSE(results.summary.GlobObresti);
    EXPECT_EQ(zam().grid()->footer()->text(calc::C_REAL), QString());
    EXPECT_NE(results.summary.TotalInterest, 0.0);  // the numbers stay

    // The result is known to be empty: a second change deletes nothing.
    work->insert("OBRACUN", {{"O_OD", d(2009, 1, 1)}, {"IND", "ZOB"}});
    results.summary.GlobObresti = "1,00";
    zam().zamCbValuta()->setCurrentText(zam().zamCbValuta()->currentText() == QStringLiteral("EUR") ? QStringLiteral("SIT") : QStringLiteral("EUR"));
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN"), 1);
    EXPECT_FALSE(results.summary.GlobObresti);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ClearOnChange,
    ::testing::Values(std::make_pair("Amount", std::function<void(calc::ZamudneObrestiWidget&)>([](auto& z) { type(z.zamZnesek(), QStringLiteral("2000")); })),
                      std::make_pair("Start", std::function<void(calc::ZamudneObrestiWidget&)>([](auto& z) { type(z.zamDatumOd(), QStringLiteral("2.1.2008")); })),
                      std::make_pair("Method", std::function<void(calc::ZamudneObrestiWidget&)>([](auto& z) { click(z.zamRBMetoda(), 0); })),
                      std::make_pair("Revaluation", std::function<void(calc::ZamudneObrestiWidget&)>([](auto& z) { click(z.rbZamudne(), 1); })),
                      std::make_pair("StopRule", std::function<void(calc::ZamudneObrestiWidget&)>([](auto& z) { z.prenehajCB()->setChecked(true); })),
                      std::make_pair("DebtChanges", std::function<void(calc::ZamudneObrestiWidget&)>([](auto& z) { z.zamCBPlac()->setChecked(true); }))),
    [](const auto& p) { return std::string(p.param.first); });

TEST_F(CalcFrontTest, EndDatesKeepTheResult) {
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2008"));
    type(zam().zamDatumDo(), QStringLiteral("1.1.2010"));
    calculateZam();
    const auto rows = count("SELECT count(*) FROM OBRACUN");
    type(zam().zamDatumDo(), QStringLiteral("1.1.2011"));
    type(pog().pogDatumDo(), QStringLiteral("1.1.2011"));
    EXPECT_FALSE(resultsCleared);
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN"), rows);
    EXPECT_TRUE(zamChanged);
    EXPECT_TRUE(pogChanged);
}

TEST_F(CalcFrontTest, ChangingTheCalculationTabEmptiesTheResult) {
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2008"));
    calculateZam();
    ASSERT_GT(count("SELECT count(*) FROM OBRACUN"), 0);
    front->PageIzracuniChange(1);
    EXPECT_EQ(activeTab, 1);
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN"), 0);
    // while the result is marked empty (as loading a calculation does) a tab change keeps the rows
    calculatePog();
    type(pog().pogZnesek(), QStringLiteral("100"));
    type(pog().pogObrMera(), QStringLiteral("5"));
    calculatePog();
    const auto rows = count("SELECT count(*) FROM OBRACUN");
    ASSERT_GT(rows, 0);
    resultsCleared = true;
    front->PageIzracuniChange(0);
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN"), rows);
}

}  // namespace

// Amounts show their thousands grouped while they are typed, key by key; a dot typed where the
// thousands are grouped already is the decimal comma, one typed before that groups thousands.
TEST_F(CalcFrontTest, AmountsAreGroupedWhileTyped) {
    struct Case {
        const char* keys;
        const char* shown;
        double value;
    };
    const Case cases[] = {
        {"1234567", "1.234.567", 1234567}, {"1234.5", "1.234,5", 1234.5}, {"12.345,67", "12.345,67", 12345.67},
        {"1.000", "1.000", 1000},          {"100.5", "100.5", 100.5},     {"999999999999,99", "999.999.999.999,99", 999999999999.99},
    };
    for (const Case& c : cases) {
        ui::NumberEdit* e = zam().zamZnesek();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(c.keys));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.shown)) << c.keys;
        e->accept();
        EXPECT_DOUBLE_EQ(e->value(), c.value) << c.keys;
    }
    EXPECT_TRUE(messages.texts.empty());
}
