// "Shrani", a reload and "Nov izračun" driven through the real interest tabs (offscreen) on
// real table files: what the buttons write, what a reload puts back into the controls, and
// the question about unsaved work.
#include "CalcFrontFixture.h"
#include "calc/DebtChangesWidget.h"
#include "records/SavedCalculations.h"

using namespace orv;
using namespace orv::test;

namespace {

const QString Saved = QStringLiteral("Izračun je shranjen!");
const QString Empty = QStringLiteral("Prazen izračun!");
const QString AskZam = QStringLiteral("Želite shraniti izračun zamudnih obresti?");

class SaveLoad : public CalcFrontTest {
protected:
    void SetUp() override {
        CalcFrontTest::SetUp();
        // What the shell does when a reload shows the tab: the tab change empties the result
        // unless the reload holds it.
        front->showCalcTab = [this](int tab) {
            shownTab = tab;
            front->PageIzracuniChange(tab);
        };
    }
    long long sharedCount(const char* sql) { return shared->scalarInt(sql); }
    std::int64_t lastSaved() { return shared->scalarInt("SELECT max(StIzracuna) FROM Izracuni"); }
    void calculatedZam() {
        type(zam().zamZnesek(), QStringLiteral("1.000,00"));
        zam().zamDatumOd()->setValue(d(2008, 1, 1));
        zam().zamDatumDo()->setValue(d(2010, 12, 31));
        calculateZam();
        ASSERT_FALSE(resultsCleared);
    }
    void calculatedPog(const QString& days) {
        type(pog().pogZnesek(), QStringLiteral("500"));
        type(pog().pogObrMera(), QStringLiteral("8"));
        pog().pogDatumOd()->setValue(d(2009, 1, 1));
        pog().pogDatumDo()->setValue(d(2010, 6, 30));
        pog().cbDniVLetu()->setCurrentText(days);
        calculatePog();
        ASSERT_FALSE(resultsCleared);
    }
    int shownTab = -1;
};

TEST_F(SaveLoad, ShraniWritesTheCalculationAndClearsOnlyItsTabsFlag) {
    calculatedZam();
    pogChanged = true;
    messages.texts.clear();
    zam().btShrani()->click();
    EXPECT_EQ(messages.texts, std::vector<QString>{Saved});
    EXPECT_FALSE(zamChanged);
    EXPECT_TRUE(pogChanged);
    const auto h = shared->query("SELECT VrstaIzracuna, PogValuta, NazivIzracuna, DatumOd FROM Izracuni");
    ASSERT_EQ(h.rows.size(), 1u);
    EXPECT_EQ(h.at(0, "VrstaIzracuna").asInt(), 1);
    EXPECT_EQ(h.at(0, "PogValuta").asText(), zam().zamCbValuta()->currentText().toStdString());
    EXPECT_EQ(h.at(0, "NazivIzracuna").asText(), zam().zamGBObracun()->title().toStdString());
    EXPECT_EQ(h.at(0, "DatumOd").asDate(), d(2008, 1, 1));
}

TEST_F(SaveLoad, ShraniWithoutAResultWritesNothingAndKeepsTheFlag) {
    type(zam().zamZnesek(), QStringLiteral("1.000,00"));
    ASSERT_TRUE(zamChanged);
    messages.texts.clear();
    zam().btShrani()->click();
    EXPECT_EQ(messages.texts, std::vector<QString>{Empty});
    EXPECT_TRUE(zamChanged);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Izracuni"), 0);
}

TEST_F(SaveLoad, TheDayCountIsStoredAndSelectedAgainOnReload) {
    calculatedPog(QStringLiteral("360"));
    pog().btShrani()->click();
    const auto with360 = lastSaved();
    pog().cbDniVLetu()->setCurrentText(QStringLiteral("Dejansko"));
    calculatePog();
    pog().btShrani()->click();
    const auto actual = lastSaved();
    EXPECT_EQ(actual, with360 + 1);
    EXPECT_EQ(shared->scalarInt("SELECT DniVLetu FROM Izracuni WHERE StIzracuna = :N", {{"N", with360}}), 360);
    EXPECT_EQ(shared->scalarInt("SELECT DniVLetu FROM Izracuni WHERE StIzracuna = :N", {{"N", actual}}), 0);

    activeTab = 0;
    pog().btNovIzracun()->click();
    front->LoadCalculation(with360);
    EXPECT_EQ(pog().cbDniVLetu()->currentText(), QStringLiteral("360"));
    EXPECT_EQ(pog().pogObrMera()->value(), 8.0);
    EXPECT_EQ(pog().pogDatumOd()->value(), d(2009, 1, 1));
    EXPECT_EQ(activeTab, 1);
    EXPECT_EQ(shownTab, 1);
    EXPECT_FALSE(pogChanged);
    // recomputed, and the tab switch kept the rows and the totals
    EXPECT_GT(count("SELECT count(*) FROM OBRACUN"), 0);
    EXPECT_GT(pog().grid()->model()->rowCount(), 0);
    EXPECT_FALSE(resultsCleared);
    EXPECT_TRUE(results.summary.GlobObresti.has_value());
}

TEST_F(SaveLoad, RevaluationStoresTheCurrencyOfTheStartDate) {
    struct Case {
        Date from;
        const char* stored;
    };
    for (const Case c : {Case{d(2006, 12, 31), "SIT"}, Case{d(2007, 1, 1), "EUR"}}) {
        type(pog().pogZnesek(), QStringLiteral("500"));
        type(pog().pogObrMera(), QStringLiteral("8"));
        click(pog().rbPogodbene(), 1);
        click(pog().pogRBReval(), 2);
        pog().pogDatumOd()->setValue(c.from);
        pog().pogDatumDo()->setValue(d(2009, 6, 30));
        calculatePog();
        ASSERT_FALSE(resultsCleared) << (messages.texts.empty() ? "" : lastMessage().toStdString());
        pog().btShrani()->click();
        EXPECT_EQ(shared->query("SELECT PogValuta FROM Izracuni WHERE StIzracuna = :N", {{"N", lastSaved()}}).at(0, "PogValuta").asText(),
                  c.stored);
    }
}

TEST_F(SaveLoad, AReloadWithoutChangesLeavesTheLocalListAlone) {
    calculatedZam();
    zam().btShrani()->click();
    const auto n = lastSaved();
    work->insertRows("PlaciloZam", {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"},
                     {{d(2009, 2, 1), 10.0, 0.0, "EUR", "ostane"}, {d(2009, 3, 1), 0.0, 5.0, "EUR", "tudi"}});
    zam().zamCBPlac()->setChecked(true);
    front->LoadCalculation(n);
    EXPECT_FALSE(zam().zamCBPlac()->isChecked());
    EXPECT_EQ(count("SELECT count(*) FROM PlaciloZam"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM PlaciloZam WHERE Opomba = 'ostane'"), 1);
}

TEST_F(SaveLoad, AReloadWithChangesReplacesTheListShownOnTheTab) {
    work->insertRows("PlaciloZam", {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, {{d(2009, 2, 1), 10.0, 0.0, "EUR", "shranjena"}});
    zam().zamCBPlac()->setChecked(true);
    calculatedZam();
    zam().btShrani()->click();
    const auto n = lastSaved();
    work->exec("Delete From PlaciloZam");
    work->insertRows("PlaciloZam", {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, {{d(2009, 5, 5), 1.0, 0.0, "EUR", "tuja"}});
    zam().zamCBPlac()->setChecked(false);
    zam().zamCBPlac()->setChecked(true);  // the grid shows the other list, with a new row begun

    front->LoadCalculation(n);
    EXPECT_TRUE(zam().zamCBPlac()->isChecked());
    const auto rows = work->query("SELECT Opomba FROM PlaciloZam");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.at(0, "Opomba").asText(), "shranjena");
    EXPECT_EQ(zam().debtChanges()->model()->data(zam().debtChanges()->model()->index(0, calc::D_OPOMBA)).toString(), QStringLiteral("shranjena"));
    EXPECT_EQ(results.summary.TotalDebtChanges, -10.0);
}

TEST_F(SaveLoad, NovIzracunAsksOnlyAfterAnEditAndResetsTheTab) {
    work->insert("Izracun", {{"SifStranke", 3}, {"Naziv", "Kupec"}, {"Kraj", "Ptuj"}, {"Firma", "Mi"}});
    messages.texts.clear();
    zam().btNovIzracun()->click();
    EXPECT_TRUE(messages.texts.empty());

    type(zam().zamZnesek(), QStringLiteral("250"));
    work->insertRows("PlaciloZam", {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, {{d(2009, 2, 1), 10.0, 0.0, "EUR", " "}});
    zam().zamCBPlac()->setChecked(true);
    messages.texts.clear();
    zam().btNovIzracun()->click();
    // Yes with nothing computed: the save refuses, the reset still happens
    EXPECT_EQ(messages.texts, (std::vector<QString>{AskZam, Empty}));
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Izracuni"), 0);
    EXPECT_EQ(zam().zamZnesek()->value(), 0.0);
    EXPECT_EQ(zam().zamDatumOd()->value(), d(1990, 1, 1));
    EXPECT_EQ(zam().zamDatumDo()->value(), clock.today());
    EXPECT_FALSE(zam().zamCBPlac()->isChecked());
    EXPECT_EQ(count("SELECT count(*) FROM PlaciloZam"), 0);
    EXPECT_FALSE(zamChanged);
    const auto h = work->query("SELECT SifStranke, Naziv, Kraj, Firma FROM Izracun");
    EXPECT_EQ(h.at(0, "SifStranke").asInt(), 0);
    EXPECT_EQ(h.at(0, "Naziv").asText(), " ");
    EXPECT_EQ(h.at(0, "Kraj").asText(), " ");
    EXPECT_EQ(h.at(0, "Firma").asText(), "Mi");

    messages.texts.clear();
    zam().btNovIzracun()->click();
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(SaveLoad, NovIzracunSavesOnYesWhenThereIsAResult) {
    calculatedPog(QStringLiteral("365"));
    messages.texts.clear();
    pog().btNovIzracun()->click();
    EXPECT_EQ(messages.texts, (std::vector<QString>{QStringLiteral("Želite shraniti izračun pogodbenih obresti?"), Saved}));
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Izracuni WHERE DniVLetu = 365 AND VrstaIzracuna = 3"), 1);
    EXPECT_EQ(pog().cbDniVLetu()->currentText(), QStringLiteral("Dejansko"));
    EXPECT_EQ(pog().pogDatumOd()->value(), clock.today().addMonths(-1));
    EXPECT_EQ(pog().pogDelezR()->value(), 100.0);
    EXPECT_FALSE(pogChanged);
}

}  // namespace
