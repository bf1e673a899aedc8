// The result grids: columns and captions as the engines leave them, row colours, the note
// hint, the navigator, the levels, and the models under QAbstractItemModelTester.
#include "CalcFrontFixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace orv;
using namespace orv::test;

namespace {

void computeDefault(calc::ZamudneObrestiWidget& z, bool revalued, bool& ok) {
    z.rbZamudne()->button(revalued ? 1 : 0)->click();
    z.zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
    z.zamZnesek()->setText(QStringLiteral("1000"));
    z.zamZnesek()->accept();
    z.zamDatumOd()->lineEdit()->setText(QStringLiteral("1.1.1993"));
    z.zamDatumOd()->accept();
    z.zamDatumDo()->lineEdit()->setText(QStringLiteral("31.12.1996"));
    z.zamDatumDo()->accept();
    z.btIzracZam()->click();
    ok = z.grid()->model()->rowCount() > 0;
}

TEST_F(CalcFrontTest, ColumnsAfterKindTwoThenKindOne) {
    const QTableView* view = zam().grid()->view();
    const auto* model = zam().grid()->model();
    bool ok = false;
    computeDefault(zam(), true, ok);
    ASSERT_TRUE(ok);
    for (int c : {calc::C_VR, calc::C_REVAL, calc::C_OSNOVA, calc::C_MR, calc::C_REAL}) EXPECT_FALSE(view->isColumnHidden(c)) << c;
    EXPECT_EQ(model->headerData(calc::C_REVAL, Qt::Horizontal).toString(), QStringLiteral("Reval. obresti"));
    EXPECT_EQ(model->headerData(calc::C_REAL, Qt::Horizontal).toString(), QStringLiteral("Zamudne obresti"));
    EXPECT_EQ(model->headerData(calc::C_VR, Qt::Horizontal).toString(), QStringLiteral("R"));
    EXPECT_TRUE(view->isColumnHidden(calc::C_PLACILA));

    computeDefault(zam(), false, ok);
    ASSERT_TRUE(ok);
    for (int c : {calc::C_VR, calc::C_REVAL, calc::C_OSNOVA, calc::C_PLACILA, calc::C_IND, calc::C_OPOMBA}) EXPECT_TRUE(view->isColumnHidden(c)) << c;
    for (int c : {calc::C_OD, calc::C_DO, calc::C_DNI, calc::C_GLAVNICA, calc::C_MR, calc::C_REAL, calc::C_SALDO}) EXPECT_FALSE(view->isColumnHidden(c)) << c;
    // the caption an engine set stays until another changes it
    EXPECT_EQ(model->headerData(calc::C_REVAL, Qt::Horizontal).toString(), QStringLiteral("Reval. obresti"));
    // the contractual grid was not touched by default-interest engines
    EXPECT_EQ(pog().grid()->model()->headerData(calc::C_REVAL, Qt::Horizontal).toString(), QStringLiteral("Reval.obresti"));
    EXPECT_EQ(pog().grid()->model()->headerData(calc::C_VR, Qt::Horizontal).toString(), QStringLiteral("R/TOM"));
}

TEST_F(CalcFrontTest, ContractualColumnsHideTheDefaultRateAndShowRevaluationForKindFour) {
    const QTableView* view = pog().grid()->view();
    type(pog().pogZnesek(), QStringLiteral("1000"));
    type(pog().pogObrMera(), QStringLiteral("5"));
    type(pog().pogDatumOd(), QStringLiteral("1.1.1994"));
    type(pog().pogDatumDo(), QStringLiteral("31.12.1995"));
    calculatePog();
    EXPECT_TRUE(view->isColumnHidden(calc::C_MR));
    EXPECT_TRUE(view->isColumnHidden(calc::C_REVAL));
    EXPECT_EQ(pog().grid()->model()->headerData(calc::C_REAL, Qt::Horizontal).toString(), QStringLiteral("Realne obresti"));
    click(pog().rbPogodbene(), 1);
    calculatePog();
    EXPECT_TRUE(view->isColumnHidden(calc::C_MR));
    for (int c : {calc::C_VR, calc::C_REVAL, calc::C_OSNOVA}) EXPECT_FALSE(view->isColumnHidden(c)) << c;
}

struct ColourCase {
    const char* name;
    const char* ind;
    double placila;
    std::optional<QColor> zamBackground, zamText, pogBackground;
};

class RowColours : public CalcFrontTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(RowColours, FollowTheRulesInOrder) {
    const auto& c = GetParam();
    work->insert("OBRACUN", {{"O_OD", d(2010, 1, 1)}, {"O_DO", d(2010, 1, 1)}, {"IND", c.ind}, {"O_Placila", c.placila}});
    front->reloadResults();
    auto colour = [](const calc::ObracunModel* m, int role) {
        const QVariant v = m->data(m->index(0, calc::C_SALDO), role);
        return v.isValid() ? std::optional<QColor>(v.value<QColor>()) : std::nullopt;
    };
    EXPECT_EQ(colour(zam().grid()->model(), Qt::BackgroundRole), c.zamBackground);
    EXPECT_EQ(colour(zam().grid()->model(), Qt::ForegroundRole), c.zamText);
    EXPECT_EQ(colour(pog().grid()->model(), Qt::BackgroundRole), c.pogBackground);
}

const QColor Yellow(255, 255, 225), Orange(254, 213, 71), Blue(164, 196, 235);
const QColor Red(Qt::red), Black(Qt::black);

INSTANTIATE_TEST_SUITE_P(
    Grid, RowColours,
    ::testing::Values(ColourCase{"Decrease", "PLC", -10, Yellow, std::nullopt, Yellow},
                      ColourCase{"Increase", "PLC", 10, Yellow, Red, Yellow},
                      ColourCase{"ZeroChange", "PLC", 0, std::nullopt, std::nullopt, std::nullopt},
                      ColourCase{"ChangeoverWithChanges", "EUR", 25, Orange, Black, Orange},
                      ColourCase{"TransitionThatIsADecrease", "FAR", -3, Blue, std::nullopt, Blue},
                      ColourCase{"StopRuleOnTheDefaultTabOnly", "STP", 0, calc::StopBackground, std::nullopt, std::nullopt},
                      ColourCase{"PlainPeriod", "ZOB", 0, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CalcFrontTest, ANoteIsHintedAtTheMouseAndHiddenAfterThePause) {
    work->insert("OBRACUN", {{"O_OD", d(2010, 1, 1)}, {"IND", "ZOB"}, {"Opomba", "  "}});
    work->insert("OBRACUN", {{"O_OD", d(2010, 2, 1)}, {"IND", "PLC"}, {"Opomba", " plačilo računa 12 "}});
    front->reloadResults();
    QWidget& tab = zam();
    tab.resize(900, 600);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    auto* grid = zam().grid();
    grid->setHintPause(50);
    const QTableView* view = grid->view();
    const QPoint row0 = view->visualRect(grid->model()->index(0, calc::C_OD)).center();
    const QPoint row1 = view->visualRect(grid->model()->index(1, calc::C_OD)).center();

    grid->mouseAt(row0);  // blank note: no hint
    EXPECT_EQ(grid->hintRow(), 0);
    EXPECT_FALSE(grid->hintTimer()->isActive());
    grid->mouseAt(row1);
    EXPECT_EQ(grid->hintText(), QStringLiteral("plačilo računa 12"));
    EXPECT_TRUE(grid->hintTimer()->isActive());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("plačilo računa 12"));
    QTest::qWait(150);
    EXPECT_FALSE(grid->hintTimer()->isActive());
    EXPECT_EQ(grid->hintRow(), -1);
    grid->mouseAt(row1);  // the same row may hint again
    EXPECT_TRUE(grid->hintTimer()->isActive());
    grid->mouseAt(QPoint(5, view->viewport()->height() - 2));  // below the rows
    EXPECT_FALSE(grid->hintTimer()->isActive());
    EXPECT_EQ(grid->hintRow(), -1);
}

TEST_F(CalcFrontTest, NavigatorsCarryTheirHints) {
    auto hints = [](const ui::NavigatorWidget* n) {
        QStringList out;
        for (auto* b : n->findChildren<QToolButton*>()) out << b->toolTip();
        return out;
    };
    EXPECT_EQ(hints(zam().grid()->navigator()),
              (QStringList{"Prva postavka", "Predhodna postavka", "Naslednja postavka", "Zadnja postavka"}));
    EXPECT_EQ(hints(pog().debtChanges()->navigator()),
              (QStringList{"Prva sprememba", "Predhodna sprememba", "Naslednja sprememba", "Zadnja sprememba", "Nova sprememba",
                           "Izbriši spremembo", "Shrani spremembe", "Prekliči spremembe"}));
    for (int i = 0; i < 3; ++i) work->insert("OBRACUN", {{"O_OD", d(2010, 1, 1 + i)}, {"IND", "ZOB"}});
    front->reloadResults();
    zam().grid()->navigator()->button(ui::NavButton::Last)->click();
    EXPECT_EQ(zam().grid()->view()->currentIndex().row(), 2);
    zam().grid()->navigator()->button(ui::NavButton::Prior)->click();
    EXPECT_EQ(zam().grid()->view()->currentIndex().row(), 1);
    zam().grid()->navigator()->button(ui::NavButton::First)->click();
    EXPECT_EQ(zam().grid()->view()->currentIndex().row(), 0);
}

TEST_F(CalcFrontTest, TheLevelsOfTheGrid) {
    const QTabWidget* levels = zam().grid()->levels();
    ASSERT_EQ(levels->count(), 3);
    EXPECT_EQ(levels->tabText(0), QStringLiteral("Izračun obresti"));
    EXPECT_EQ(levels->tabText(1), QStringLiteral("Spremembe dolga"));
    EXPECT_EQ(levels->tabText(2), QStringLiteral("     Graf   "));
    EXPECT_FALSE(levels->isTabVisible(1));
    zam().zamCBPlac()->setChecked(true);
    EXPECT_TRUE(levels->isTabVisible(1));
    EXPECT_EQ(levels->currentIndex(), 1);
    zam().zamCBPlac()->setChecked(false);
    EXPECT_FALSE(levels->isTabVisible(1));
    EXPECT_EQ(zam().grid()->objectName(), QStringLiteral("ZamudneGridWidget"));
    EXPECT_NE(zam().findChild<QTableView*>(QStringLiteral("ZamObracunTableView")), nullptr);
    EXPECT_NE(pog().findChild<QTabWidget*>(QStringLiteral("PogodbeneGrid")), nullptr);
}

TEST_F(CalcFrontTest, ModelsPassTheItemModelTester) {
    auto* obracun = zam().grid()->model();
    QAbstractItemModelTester t1(obracun, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* debt = zam().debtChanges()->model();
    QAbstractItemModelTester t2(debt, QAbstractItemModelTester::FailureReportingMode::Fatal);
    work->insert("PlaciloZam", {{"Datum", d(2009, 1, 1)}, {"Znesek", 5.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    zam().zamCBPlac()->setChecked(true);
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2008"));
    calculateZam();
    EXPECT_GT(obracun->rowCount(), 0);
    debt->setData(debt->index(0, calc::D_OPOMBA), QStringLiteral("x"));
    debt->setData(debt->index(0, calc::D_DATUM), QDate(2012, 1, 1));
    debt->appendRow();
    debt->deleteRow(0);
    front->ClearResults();
}

}  // namespace

// Under the grid, what is owed: conformal 5 % on 1000 over 1994-1995 (729 days, both years of
// 365): 1000*(1.05^(729/365) - 1) = 102.3526 of interest, none paid.
TEST_F(CalcFrontTest, TheOwedLineUnderTheGrid) {
    const QLabel* line = pog().findChild<QLabel*>(QStringLiteral("PogObracunDolg"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line, pog().grid()->owedLine());
    EXPECT_EQ(line->text(), QString());
    type(pog().pogZnesek(), QStringLiteral("1000"));
    type(pog().pogObrMera(), QStringLiteral("5"));
    type(pog().pogDatumOd(), QStringLiteral("1.1.1994"));
    type(pog().pogDatumDo(), QStringLiteral("31.12.1995"));
    calculatePog();
    // an amount and its currency are joined by a no-break space, so a narrow window never leaves
    // "EUR" alone at the start of a line
    EXPECT_EQ(line->text(), QStringLiteral("Odprta glavnica 1.000,00\u00A0EUR · Neplačane obresti 102,35\u00A0EUR · Plačane obresti 0,00\u00A0EUR · "
                                           "Skupaj za plačilo 1.102,35\u00A0EUR"));
}
