// The debt-change grids: the box handlers, new rows, the currency labels, the cell checks and
// the posting of pending edits by Calculate.
#include "CalcFrontFixture.h"
#include "store/DataSet.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace orv;
using namespace orv::test;

namespace {

// Reads the table and not the grid's model, so a row still pending in the model is absent from the
// result. rowid settles the order of rows with equal dates.
std::vector<std::pair<std::string, std::string>> labels(store::Database& work, const char* table) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : work.query(std::string("SELECT Datum, Valuta FROM ") + table + " ORDER BY Datum, rowid").rows)
        out.emplace_back(r[0].asText(), r[1].asText());
    return out;
}

using Labels = std::vector<std::pair<std::string, std::string>>;

namespace {

// The tab shown as the active window, as a user has it while typing into its grid.
bool showActive(QWidget& tab) {
    // editCell() finds its editor through the application's focus widget, which needs an active
    // window. The wait returns false if the window does not become active in time, so the tests
    // assert the result before sending keys.
    tab.resize(900, 700);
    tab.show();
    QApplication::setActiveWindow(&tab);
    return QTest::qWaitForWindowActive(&tab);
}

// The cell made current and its editor opened; the editor that has the focus.
QLineEdit* editCell(QAbstractItemView* view, const QModelIndex& cell) {
    // The cell is made current first, so that keys sent later move on from it. The result is null
    // when the focus is not on a QLineEdit, for example because no editor opened; a test that
    // types through the returned pointer must assert it first.
    view->setCurrentIndex(cell);
    view->edit(cell);
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

}  // namespace

TEST_F(CalcFrontTest, TolarChangesAreLabelledByTheirDate) {
    // Both rows are stored with the label a tolar calculation must not give them, so each has to
    // be rewritten: 31.12.2006 is the last day in SIT and 1.1.2007 the first in EUR.
    work->insert("PlaciloZam", {{"Datum", d(2006, 12, 31)}, {"Znesek", 1.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    work->insert("PlaciloZam", {{"Datum", d(2007, 1, 1)}, {"Znesek", 1.0}, {"Dolg", 0.0}, {"Valuta", "SIT"}});
    zam().zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
    zam().zamCBPlac()->setChecked(true);
    auto* model = zam().debtChanges()->model();
    model->cancelPending();  // the new row of the tick
    EXPECT_EQ(labels(*work, "PlaciloZam"), (Labels{{"2006-12-31", "SIT"}, {"2007-01-01", "EUR"}}));
    EXPECT_EQ(model->data(model->index(0, calc::D_VALUTA)).toString(), QStringLiteral("SIT"));
    // In a euro calculation the date no longer matters. The switch happens while the list is open,
    // so the stored labels and the text shown by the model must both follow, without ticking the
    // box again.
    zam().zamCbValuta()->setCurrentText(QStringLiteral("EUR"));
    EXPECT_EQ(labels(*work, "PlaciloZam"), (Labels{{"2006-12-31", "EUR"}, {"2007-01-01", "EUR"}}));
    EXPECT_EQ(model->data(model->index(0, calc::D_VALUTA)).toString(), QStringLiteral("EUR"));
}

TEST_F(CalcFrontTest, ANewTolarRowIsInEuroUntilItsDateMovesBack) {
    zam().zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
    zam().zamCBPlac()->setChecked(true);
    auto* model = zam().debtChanges()->model();
    ASSERT_EQ(model->rowCount(), 1);
    // The table is empty, so the row added by the tick is row 0 of the model. It is pending: the
    // grid shows it, but it is not in PlaciloZam yet.
    ASSERT_EQ(model->pendingRow(), 0);
    EXPECT_EQ(model->data(model->index(0, calc::D_DATUM)).toString(), QStringLiteral("15.03.2025"));
    EXPECT_EQ(model->data(model->index(0, calc::D_ZNESEK), Qt::EditRole).toDouble(), 0.0);
    EXPECT_EQ(model->data(model->index(0, calc::D_DOLG), Qt::EditRole).toDouble(), 0.0);
    EXPECT_EQ(model->data(model->index(0, calc::D_OPOMBA)).toString(), QStringLiteral(" "));
    // The default date, 15.03.2025, lies after the changeover, so the label is EUR although the
    // tab is set to SIT.
    EXPECT_EQ(model->data(model->index(0, calc::D_VALUTA)).toString(), QStringLiteral("EUR"));
    // Moving the date to 2006 changes the label to SIT and stores the row with no call to
    // postPending(); pendingRow() then falls back to -1.
    model->setData(model->index(0, calc::D_DATUM), QDate(2006, 5, 1));
    EXPECT_EQ(labels(*work, "PlaciloZam"), (Labels{{"2006-05-01", "SIT"}}));  // posted at once
    EXPECT_EQ(model->pendingRow(), -1);
    EXPECT_TRUE(zamChanged);
}

TEST_F(CalcFrontTest, ANewRowStaysUnstoredAndIsRelabelledWhenTheCurrencyChanges) {
    type(zam().zamDatumOd(), QStringLiteral("1.1.2000"));
    zam().zamCBPlac()->setChecked(true);
    auto* model = zam().debtChanges()->model();
    ASSERT_TRUE(model->pendingIsUntouchedNew());
    zam().zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
    // A currency switch must handle the pending row without posting it. If it posted, a row the
    // user never filled in would become a stored debt change.
    EXPECT_EQ(count("SELECT count(*) FROM PlaciloZam"), 0);
    ASSERT_TRUE(model->pendingIsUntouchedNew());
    EXPECT_EQ(model->data(model->index(0, calc::D_VALUTA)).toString(), QStringLiteral("EUR"));  // today is after 2006
    zam().zamCbValuta()->setCurrentText(QStringLiteral("EUR"));
    // With its date set the row is no longer an untouched new one, so after the next switch it is
    // found in the table, labelled SIT because 1.1.2005 is before the changeover.
    model->setData(model->index(0, calc::D_DATUM), QDate(2005, 1, 1));
    zam().zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
    EXPECT_EQ(labels(*work, "PlaciloZam"), (Labels{{"2005-01-01", "SIT"}}));
}

TEST_F(CalcFrontTest, AContractualListWithRevaluationKeepsItsLabelsWhenTicked) {
    work->insert("PlaciloPog", {{"Datum", d(2008, 1, 1)}, {"Znesek", 1.0}, {"Dolg", 0.0}, {"Valuta", "USD"}});
    click(pog().rbPogodbene(), 1);
    pog().pogCBPlac()->setChecked(true);
    EXPECT_EQ(labels(*work, "PlaciloPog"), (Labels{{"2008-01-01", "USD"}}));
    pog().pogCBPlac()->setChecked(false);
    click(pog().rbPogodbene(), 0);
    // Here the list has no revaluation, so its labels follow the tab's currency. CHF is chosen
    // while the box is off, and the stored USD is checked only after the box is ticked again.
    pog().pogCbValuta()->setCurrentText(QStringLiteral("CHF"));
    pog().pogCBPlac()->setChecked(true);
    EXPECT_EQ(labels(*work, "PlaciloPog"), (Labels{{"2008-01-01", "CHF"}}));
}

TEST_F(CalcFrontTest, UntickingKeepsTheRowsAndTickingAgainAddsOneNewRow) {
    zam().zamCBPlac()->setChecked(true);
    auto* model = zam().debtChanges()->model();
    model->setData(model->index(0, calc::D_ZNESEK), 100.0);
    // The row is posted before the box is cleared, so the count of 1 further down is a stored
    // change and does not depend on what unticking does with a pending edit.
    model->postPending();
    zam().zamCBPlac()->setChecked(false);
    EXPECT_FALSE(front->placiloZam().active());
    EXPECT_EQ(count("SELECT count(*) FROM PlaciloZam"), 1);
    zam().zamCBPlac()->setChecked(true);
    // Row 0 is the stored change and row 1 the new one of the second tick. The model therefore
    // counts two rows while the table still holds one.
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->pendingRow(), 1);
    EXPECT_EQ(count("SELECT count(*) FROM PlaciloZam"), 1);
}

TEST_F(CalcFrontTest, AnEmptyListClearsItsBoxBeforeTheCalculation) {
    zam().zamCBPlac()->setChecked(true);  // only the untouched new row
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2010"));
    calculateZam();
    // The untouched row is dropped and not posted, which leaves the list empty. The box, the level
    // in the result grid, the title and the report name must then all agree on a calculation
    // without debt changes.
    EXPECT_FALSE(zam().zamCBPlac()->isChecked());
    EXPECT_FALSE(zam().grid()->debtChangesLevelVisible());
    EXPECT_EQ(zam().zamGBObracun()->title(), QStringLiteral(" Zamudne obresti brez revalorizacije "));
    EXPECT_EQ(count("SELECT count(*) FROM PlaciloZam"), 0);
    EXPECT_EQ(results.reportName, "IzpisZom");
}

TEST_F(CalcFrontTest, CalculatePostsAnEditStillInTheCell) {
    work->insert("PlaciloZam", {{"Datum", d(2011, 1, 1)}, {"Znesek", 100.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    zam().zamCBPlac()->setChecked(true);
    QWidget& tab = zam();
    ASSERT_TRUE(showActive(tab));
    auto* view = zam().debtChanges()->view();
    auto* model = zam().debtChanges()->model();
    model->cancelPending();
    editCell(view, model->index(0, calc::D_ZNESEK));
    // The editor is looked up by its object name, not taken from editCell(), so renaming the
    // amount editor breaks this test.
    auto* editor = view->findChild<QLineEdit*>(QStringLiteral("ZnesekEditor"));
    ASSERT_NE(editor, nullptr);
    // The text now exists only in the open editor; the table still holds 100. Nothing here commits
    // it explicitly, so the calculation has to do so before it reads the changes.
    editor->setText(QStringLiteral("250,5"));
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2010"));
    calculateZam();
    EXPECT_EQ(work->query("SELECT Znesek FROM PlaciloZam").rows.at(0).at(0).asFloat(), 250.5);
    // A decrease enters the result as a PLC row with a negative payment. Finding -250.5 shows that
    // the calculation used the typed amount and not the earlier 100.
    EXPECT_EQ(count("SELECT count(*) FROM OBRACUN WHERE IND = 'PLC' AND O_Placila = -250.5"), 1);
}

// One edit of a row that starts as 1.1.2011 with a decrease of 100, an increase of 7 and EUR. The
// stored text is checked for refused edits too, where it must be the old value.
struct CellCase {
    const char* name;
    int column;
    const char* text;
    const char* message;  // empty: accepted
    const char* stored;   // the cell's text afterwards
};

class CellChecks : public CalcFrontTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellChecks, AcceptOrRefuseTheEditedText) {
    const auto& c = GetParam();
    work->insert("PlaciloPog", {{"Datum", d(2011, 1, 1)}, {"Znesek", 100.0}, {"Dolg", 7.0}, {"Valuta", "EUR"}});
    pog().pogCBPlac()->setChecked(true);
    QWidget& tab = pog();
    ASSERT_TRUE(showActive(tab));
    auto* view = pog().debtChanges()->view();
    auto* model = pog().debtChanges()->model();
    model->cancelPending();
    // Opening the list and cancelling its new row may already have set the flag or left a message.
    // Both are cleared, so that what is checked below comes from the edit alone.
    pogChanged = false;
    messages.texts.clear();
    const QModelIndex cell = model->index(0, c.column);
    auto* editor = editCell(view, cell);
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8(c.text));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    if (model->pendingIsUntouchedNew()) model->cancelPending();  // Tab past the last cell added one
    else model->postPending();
    EXPECT_EQ(model->data(model->index(0, c.column)).toString(), QString::fromUtf8(c.stored));
    if (*c.message) {
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], QString::fromUtf8(c.message));
        EXPECT_FALSE(pogChanged);
    } else {
        EXPECT_TRUE(messages.texts.empty());
        EXPECT_TRUE(pogChanged);
    }
}

// An empty amount counts as zero, while an empty date is refused. A date may be typed without
// leading zeros and is shown with them, but it must exist: 30.2.2012 fails because even in that
// leap year February ends on the 29th.
INSTANTIATE_TEST_SUITE_P(
    DebtChanges, CellChecks,
    ::testing::Values(CellCase{"EmptyDecreaseIsZero", calc::D_ZNESEK, "", "", "0,00"},
                      CellCase{"Increase", calc::D_DOLG, "1.500,25", "", "1.500,25"},
                      CellCase{"Note", calc::D_OPOMBA, "vračilo", "", "vračilo"},
                      CellCase{"Date", calc::D_DATUM, "2.2.2012", "", "02.02.2012"},
                      CellCase{"EmptyDate", calc::D_DATUM, "", "Datum ne sme biti prazen!", "01.01.2011"},
                      CellCase{"NoSuchDate", calc::D_DATUM, "30.2.2012", "Datum ni pravilen!", "01.01.2011"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CalcFrontTest, DebtChangeFootersSumBothAmounts) {
    work->insert("PlaciloZam", {{"Datum", d(2011, 1, 1)}, {"Znesek", 1000.0}, {"Dolg", 0.5}, {"Valuta", "EUR"}});
    work->insert("PlaciloZam", {{"Datum", d(2011, 2, 1)}, {"Znesek", 234.56}, {"Dolg", 10.0}, {"Valuta", "EUR"}});
    zam().zamCBPlac()->setChecked(true);
    const auto* footer = zam().debtChanges()->footer();
    EXPECT_EQ(footer->text(calc::D_ZNESEK), QStringLiteral("1.234,56"));
    EXPECT_EQ(footer->text(calc::D_DOLG), QStringLiteral("10,50"));
    auto* model = zam().debtChanges()->model();
    // Index 2 is the pending row after the two stored ones. The increases 0.5 and 10 gave 10,50,
    // and 4.5 more gives 15,00 before anything is posted.
    model->setData(model->index(2, calc::D_DOLG), 4.5);  // the new row counts while it is edited
    EXPECT_EQ(footer->text(calc::D_DOLG), QStringLiteral("15,00"));
}

TEST_F(CalcFrontTest, TheCurrencyTakesNoEditAndTabPassesOverIt) {
    work->insert("PlaciloZam", {{"Datum", d(2011, 1, 1)}, {"Znesek", 1.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    zam().zamCBPlac()->setChecked(true);
    auto* model = zam().debtChanges()->model();
    model->cancelPending();
    // Both ways in are closed: without the flag the view opens no editor, and setData() refuses a
    // direct write, so the label cannot drift from the currency rule through the grid.
    EXPECT_FALSE(model->flags(model->index(0, calc::D_VALUTA)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, calc::D_VALUTA), QStringLiteral("USD")));
    QWidget& tab = zam();
    ASSERT_TRUE(showActive(tab));
    auto* view = zam().debtChanges()->view();
    view->setFocus();
    view->setCurrentIndex(model->index(0, calc::D_DOLG));
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(view->currentIndex().column(), calc::D_OPOMBA);
    QTest::keyClick(view, Qt::Key_Tab);  // past the last cell a new row is added
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(view->currentIndex(), model->index(1, calc::D_DATUM));
}

TEST_F(CalcFrontTest, EnterInACellTakesTheValueAndEditsTheNextCell) {
    zam().zamCBPlac()->setChecked(true);
    QWidget& tab = zam();
    ASSERT_TRUE(showActive(tab));
    auto* view = zam().debtChanges()->view();
    auto* model = zam().debtChanges()->model();
    auto* editor = editCell(view, model->index(0, calc::D_DATUM));
    ASSERT_NE(editor, nullptr);
    // The editor opens with the row's current date in it. Without selecting that text first, the
    // typed characters would be added to it and not replace it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3.4.2010"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex(), model->index(0, calc::D_ZNESEK));
    // Return closes the date editor and opens another in the next cell, so the old pointer must
    // not be used again and the new editor is fetched from the focus.
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("99,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex(), model->index(0, calc::D_DOLG));
    // Accepting a cell does not by itself prove that the row is stored, so it is posted before the
    // table is read. The query by date also checks the value typed into the first cell.
    model->postPending();
    EXPECT_EQ(work->query("SELECT Znesek FROM PlaciloZam WHERE Datum = '2010-04-03'").rows.at(0).at(0).asFloat(), 99.5);
}

TEST_F(CalcFrontTest, TwoChangesOfOneDayEnterInTheirOrder) {
    zam().zamCBPlac()->setChecked(true);
    auto* model = zam().debtChanges()->model();
    model->setData(model->index(0, calc::D_DATUM), QDate(2012, 5, 1));
    model->setData(model->index(0, calc::D_ZNESEK), 300.0);
    model->setData(model->index(0, calc::D_OPOMBA), QStringLiteral("prvo"));
    model->appendRow();
    model->setData(model->index(1, calc::D_DATUM), QDate(2012, 5, 1));
    model->setData(model->index(1, calc::D_DOLG), 50.0);
    model->setData(model->index(1, calc::D_OPOMBA), QStringLiteral("drugo"));
    type(zam().zamZnesek(), QStringLiteral("1000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2012"));
    calculateZam();
    // Both result rows start on the same day, so O_OD cannot separate them and rowid decides. The
    // test thus checks that the calculation writes the changes in the order they were entered.
    const auto q = work->query("SELECT Opomba FROM OBRACUN WHERE IND = 'PLC' ORDER BY O_OD, rowid");
    ASSERT_EQ(q.rows.size(), 2u);
    EXPECT_EQ(q.rows[0][0].asText(), "prvo");
    EXPECT_EQ(q.rows[1][0].asText(), "drugo");
}

// What the grid's keys and buttons may not do to typed or stored changes.
TEST_F(CalcFrontTest, KeysAndButtonsLoseNoDebtChange) {
    work->insert("PlaciloZam", {{"Datum", d(2011, 1, 1)}, {"Znesek", 1.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    work->insert("PlaciloZam", {{"Datum", d(2011, 2, 1)}, {"Znesek", 2.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    zam().zamCBPlac()->setChecked(true);  // the stored changes and a new row
    auto* model = zam().debtChanges()->model();
    QWidget& tab = zam();
    ASSERT_TRUE(showActive(tab));
    auto* view = zam().debtChanges()->view();
    view->setFocus();
    // the Delete key deletes nothing here: the navigator's button does
    model->cancelPending();
    view->setCurrentIndex(model->index(0, calc::D_ZNESEK));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(count("SELECT count(*) FROM PlaciloZam"), 2);
    // an amount typed and left with Down is in the row when it is posted
    QLineEdit* editor = editCell(view, model->index(0, calc::D_ZNESEK));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("25"));
    // Down leaves the row while the amount is still only in the editor. The text must be taken
    // over first and the row posted then; in the other order the table would keep 1 and lose the
    // typed 25.
    QTest::keyClick(editor, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(model->pendingRow(), -1);
    EXPECT_DOUBLE_EQ(work->query("SELECT Znesek FROM PlaciloZam ORDER BY Datum").rows.at(0).at(0).asFloat(), 25.0);
    EXPECT_EQ(view->currentIndex().row(), 1);
    // Insert twice: one new row stays, not none
    auto* insert = zam().debtChanges()->navigator()->button(ui::NavButton::Insert);
    // The first click adds a pending row after the two stored ones. The second finds it untouched,
    // and may replace or keep it, but the end must be two stored rows and one new, three in all.
    insert->click();
    insert->click();
    // Events are processed twice so that work queued during the first pass is also done before the
    // rows are counted.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_TRUE(model->pendingIsUntouchedNew());
}

}  // namespace
