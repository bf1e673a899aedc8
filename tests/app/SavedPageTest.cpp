// The page "Shranjeno" in the running window: the list grouped by partner, re-read when the
// tab is shown, deleting (refused on a group row, asked, the debt changes with it), and a
// double-click that brings a saved calculation back onto its tab, recomputed.
#include "AppFixture.h"

#include "app/SavedListModel.h"
#include "app/ShranjenoPage.h"
#include "calc/CalcFrontWidget.h"
#include "ui/GridFooterWidget.h"
#include "calc/ResultGridWidget.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::apptest;

namespace {

const QString GroupRefusal = QStringLiteral("Brisanje ni dovoljeno!");
const QString DeleteQuestion = QStringLiteral("Ali res želite izbrisati shranjeni izračun?");

// What the mouse sends for a double-click: a click, then the second press that is the double-click.
void doubleClick(QTreeView* view, const QPoint& at) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// On both homes of the shared database: a folder of table files and a database server.
class SavedPage : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Server && !serverUnavailableReason().empty()) GTEST_SKIP() << serverUnavailableReason();
        inst = std::make_unique<Installation>(GetParam());
        form = &s.start(inst->environment());
        ASSERT_FALSE(form->context().state.startFailed) << s.messages.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(form->context().db.shared->onServer(), inst->onServer());
        s.showAndSettle();
        page = form->shranjenoPage();
    }
    store::Database& shared() { return *form->context().db.shared; }
    // A calculation saved by another workstation: straight into the shared table files.
    std::int64_t savedElsewhere(const char* partner, int changes) {
        auto other = inst->openShared();
        const auto n = other->insert("Izracuni", {{"Naziv", partner}, {"NazivIzracuna", " Zamudne obresti brez revalorizacije "},
                                                  {"Znesek", 1234.5}, {"PogValuta", "EUR"}, {"DatumOd", Date::fromYmd(2010, 1, 1)}});
        for (int i = 0; i < changes; ++i)
            other->insert("Placila", {{"StIzracuna", n}, {"Datum", Date::fromYmd(2010, 2, 1 + i)}, {"Znesek", 10.0 * (i + 1)}, {"Dolg", 1.0},
                                      {"Valuta", "EUR"}});
        return n;
    }
    void showSaved() {
        form->pageCont()->setCurrentIndex(0);
        form->pageCont()->setCurrentIndex(1);
    }
    void focus(const QModelIndex& index) { page->izracuniView()->setCurrentIndex(index); }
    long long sharedCount(const std::string& sql) { return shared().scalarInt(sql); }

    std::unique_ptr<Installation> inst;
    Started s;
    app::MainWindow* form = nullptr;
    app::ShranjenoPage* page = nullptr;
};

TEST_P(SavedPage, TheListIsReadAgainWhenShownAndGroupedByPartner) {
    showSaved();
    EXPECT_EQ(page->listModel()->groupCount(), 0);
    const auto a = savedElsewhere("Kovač d.o.o.", 2);
    savedElsewhere("Agro s.p.", 0);
    savedElsewhere("kovač d.o.o.", 0);
    showSaved();
    app::SavedListModel* m = page->listModel();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(m->groupCount(), 2);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("Partner: Agro s.p. (1)"));
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("Partner: Kovač d.o.o. (2)"));
    const QModelIndex first = m->indexOfNumber(a);
    EXPECT_EQ(m->index(first.row(), app::SavedListModel::C_AMOUNT, first.parent()).data().toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(m->index(first.row(), app::SavedListModel::C_FROM, first.parent()).data().toString(), QStringLiteral("01.01.2010"));

    focus(first);
    QAbstractItemModelTester changesTester(page->changesModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(page->changesModel()->rowCount(), 2);
    EXPECT_EQ(page->changesFooter()->text(app::SavedChangesModel::C_DECREASE), QStringLiteral("30,00"));
    EXPECT_EQ(page->changesFooter()->text(app::SavedChangesModel::C_INCREASE), QStringLiteral("2,00"));
}

TEST_P(SavedPage, DeletingOnAGroupRowIsRefused) {
    savedElsewhere("Kovač d.o.o.", 1);
    showSaved();
    focus(page->listModel()->index(0, 0));
    page->izracuniView()->setFocus();
    QTest::keyClick(page->izracuniView(), Qt::Key_Delete);
    EXPECT_EQ(s.messages.texts(), QStringList{GroupRefusal});
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Izracuni"), 1);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Placila"), 1);
}

TEST_P(SavedPage, DeletingAsksAndTakesTheDebtChangesWithIt) {
    const auto keep = savedElsewhere("Agro s.p.", 2);
    const auto gone = savedElsewhere("Kovač d.o.o.", 3);
    showSaved();
    focus(page->listModel()->indexOfNumber(gone));
    s.messages.answers = {ui::Answer::No};
    page->navigator()->button(ui::NavButton::Delete)->click();
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Placila"), 5);

    s.messages.answers = {ui::Answer::Yes};
    page->izracuniView()->setFocus();
    QTest::keyClick(page->izracuniView(), Qt::Key_Delete);
    EXPECT_EQ(s.messages.texts(), (QStringList{DeleteQuestion, DeleteQuestion}));
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Izracuni"), 1);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Placila WHERE StIzracuna = " + std::to_string(keep)), 2);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Placila"), 2);
    EXPECT_EQ(page->listModel()->groupCount(), 1);
    EXPECT_EQ(page->listModel()->numberAt(page->izracuniView()->currentIndex()), keep);
}

TEST_P(SavedPage, ACalculationDeletedElsewhereFirstIsReportedAndTheListReread) {
    const auto n = savedElsewhere("Kovač d.o.o.", 1);
    showSaved();
    focus(page->listModel()->indexOfNumber(n));
    inst->openShared()->exec("DELETE FROM Izracuni");
    s.messages.answers = {ui::Answer::Yes};
    page->deleteFocused();
    ASSERT_EQ(s.messages.messages.size(), 2u);
    EXPECT_EQ(s.messages.messages[1].kind, ui::MessageKind::Warning);
    EXPECT_EQ(page->listModel()->groupCount(), 0);
}

TEST_P(SavedPage, ADoubleClickOnACalculationRecomputesItOnItsTab) {
    calc::CalcFront* front = form->calcFront();
    auto& z = *front->zamudne();
    z.zamZnesek()->setText(QStringLiteral("1.000,00"));
    z.zamZnesek()->accept();
    z.zamDatumOd()->setValue(Date::fromYmd(2015, 1, 1));
    z.zamDatumDo()->setValue(Date::fromYmd(2016, 12, 31));
    z.btIzracZam()->click();
    const int rows = z.grid()->model()->rowCount();
    ASSERT_GT(rows, 0);
    z.btShrani()->click();
    z.btNovIzracun()->click();
    ASSERT_EQ(z.grid()->model()->rowCount(), 0);

    showSaved();
    QApplication::processEvents();  // the page laid out, as a user sees it
    QTreeView* view = page->izracuniView();
    view->scrollToTop();
    ASSERT_EQ(page->listModel()->groupCount(), 1) << s.messages.texts().join(QLatin1Char('|')).toStdString();
    const QModelIndex group = page->listModel()->index(0, 0);
    doubleClick(view, view->visualRect(group).center());
    EXPECT_EQ(form->pageCont()->currentIndex(), 1);  // a group row loads nothing
    QTest::qWait(QApplication::doubleClickInterval() + 100);  // two separate double-clicks

    const QModelIndex row = page->listModel()->index(0, app::SavedListModel::C_TITLE, group);
    doubleClick(view, view->visualRect(row).center());
    EXPECT_EQ(form->pageCont()->currentIndex(), 0);
    EXPECT_EQ(form->pageIzracuni()->currentIndex(), 0);
    EXPECT_EQ(z.grid()->model()->rowCount(), rows);
    EXPECT_EQ(z.zamDatumOd()->value(), Date::fromYmd(2015, 1, 1));
    EXPECT_EQ(z.zamZnesek()->value(), 1000.0);
    EXPECT_FALSE(form->context().state.zamChanged);
}

INSTANTIATE_TEST_SUITE_P(Both, SavedPage, ::testing::Values(Backend::Folder, Backend::Server),
                         [](const auto& p) { return backendName(p.param); });

}  // namespace
