// The window at its default size, as a new user first sees it: both interest tabs fit without
// a horizontal scroll bar, also with the widest result they can show, every column of a result
// or rate grid is at least as wide as what it shows, and the cursor waits in the amount.
#include "AppFixture.h"

#include "app/ObrestneMerePage.h"
#include "calc/CalcFrontWidget.h"
#include "calc/DebtChangeModel.h"
#include "calc/DebtChangesWidget.h"
#include "ui/ColumnFit.h"
#include "ui/DateFieldWidget.h"
#include "ui/NumberEditWidget.h"
#include "calc/ResultGridWidget.h"
#include "rates/RateGridWidget.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::apptest;

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

// The scroll area a tab's content stands in.
QScrollArea* areaOf(QWidget* content) {
    for (QWidget* w = content; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    return nullptr;
}

// Every visible column at least as wide as its caption and its widest cell, in the view's font.
void expectColumnsFitTheirContent(const QTableView* view, const char* what) {
    const QFontMetrics cell(view->font());
    const QFontMetrics header(view->horizontalHeader()->font());
    const QAbstractItemModel* m = view->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (view->isColumnHidden(c)) continue;
        int widest = header.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString());
        QString widestText = m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString t = m->data(m->index(r, c)).toString();
            if (cell.horizontalAdvance(t) > widest) {
                widest = cell.horizontalAdvance(t);
                widestText = t;
            }
        }
        // the text and the margins a cell draws it in
        EXPECT_GE(view->columnWidth(c), widest + 6) << what << ", column " << c << ": \"" << widestText.toStdString() << "\"";
    }
}

int columnsWidth(const QTableView* view) {
    int sum = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c)) sum += view->columnWidth(c);
    return sum;
}

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        form = &s.start(inst.environment());
        form->resize(929, 740);
        s.showAndSettle();
        settle();
        front = form->calcFront();
        ASSERT_NE(front, nullptr);
    }

    void expectNoSideScroll(QWidget* tab, const char* what) {
        settle();
        QScrollArea* area = areaOf(tab);
        ASSERT_NE(area, nullptr) << what;
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
            << what << ": content needs " << tab->minimumSizeHint().width() << " of " << area->viewport()->width();
    }

    Installation inst;
    Started s;
    app::MainWindow* form = nullptr;
    calc::CalcFront* front = nullptr;
};

TEST_F(Layout, BothInterestTabsFitTheDefaultSizeWithTheirWidestResult) {
    calc::ZamudneObrestiWidget* z = front->zamudne();
    form->pageIzracuni()->setCurrentIndex(0);
    expectNoSideScroll(z, "Zamudne obresti");
    // revaluation with debt changes shows every column the tab has
    typeNumber(z->zamZnesek(), QStringLiteral("999.999.999,99"));
    typeDate(z->zamDatumOd(), QStringLiteral("1.1.2007"));
    typeDate(z->zamDatumDo(), QStringLiteral("31.12.2012"));
    z->rbZamudne()->button(1)->click();
    z->zamCBPlac()->click();
    calc::DebtChangeModel* zm = z->debtChanges()->model();
    zm->setData(zm->index(0, calc::D_DATUM), QDate(2008, 6, 15));
    zm->setData(zm->index(0, calc::D_DOLG), 999999999.99);
    zm->setData(zm->index(0, calc::D_OPOMBA), QStringLiteral("Povečanje po sodbi"));
    zm->postPending();
    front->Calculate();
    settle();
    QTableView* zv = z->grid()->view();
    ASSERT_GT(zv->model()->rowCount(), 5);
    expectNoSideScroll(z, "Zamudne obresti with a result");
    EXPECT_FALSE(zv->horizontalScrollBar()->isVisible()) << "the result grid of Zamudne obresti scrolls sideways: " << columnsWidth(zv) << " in "
                                                         << zv->viewport()->width();
    expectColumnsFitTheirContent(zv, "Zamudne obresti");

    calc::PogodbeneObrestiWidget* p = front->pogodbene();
    form->pageIzracuni()->setCurrentIndex(1);
    expectNoSideScroll(p, "Pogodbene obresti");
    typeNumber(p->pogZnesek(), QStringLiteral("999.999.999,99"));
    typeNumber(p->pogObrMera(), QStringLiteral("8"));
    typeDate(p->pogDatumOd(), QStringLiteral("1.1.2007"));
    typeDate(p->pogDatumDo(), QStringLiteral("31.12.2012"));
    p->rbPogodbene()->button(1)->click();
    p->pogCBPlac()->click();
    calc::DebtChangeModel* pm = p->debtChanges()->model();
    pm->setData(pm->index(0, calc::D_DATUM), QDate(2008, 6, 15));
    pm->setData(pm->index(0, calc::D_ZNESEK), 123456789.12);
    pm->postPending();
    front->Calculate();
    settle();
    QTableView* pv = p->grid()->view();
    ASSERT_GT(pv->model()->rowCount(), 5);
    expectNoSideScroll(p, "Pogodbene obresti with a result");
    EXPECT_FALSE(pv->horizontalScrollBar()->isVisible()) << "the result grid of Pogodbene obresti scrolls sideways: " << columnsWidth(pv) << " in "
                                                         << pv->viewport()->width();
    expectColumnsFitTheirContent(pv, "Pogodbene obresti");
}

TEST_F(Layout, RateGridColumnsShowTheirCaptionsAndTakeTheWidth) {
    form->pageCont()->setCurrentIndex(2);
    form->pageNastavitve()->setCurrentIndex(0);
    auto* page = form->findChild<app::ObrestneMerePage*>();
    ASSERT_NE(page, nullptr);
    const auto grids = page->findChildren<grid::DataSetGridWidget*>();
    ASSERT_EQ(grids.size(), 3);
    for (grid::DataSetGridWidget* grid : grids) {
        for (int i = 0; i < page->rateTabs()->count(); ++i)
            if (page->rateTabs()->widget(i)->isAncestorOf(grid)) page->rateTabs()->setCurrentIndex(i);
        settle();
        QTableView* view = grid->view();
        expectColumnsFitTheirContent(view, qPrintable(view->objectName()));
        // the columns take the grid's width
        EXPECT_GE(columnsWidth(view), view->viewport()->width() - 2) << view->objectName().toStdString();
    }
}

TEST_F(Layout, TheCursorWaitsInTheAmountOfTheTabShown) {
    EXPECT_EQ(form->focusWidget(), front->zamudne()->zamZnesek());
    form->pageIzracuni()->setCurrentIndex(1);
    EXPECT_EQ(form->focusWidget(), front->pogodbene()->pogZnesek());
    form->pageCont()->setCurrentIndex(1);
    form->pageCont()->setCurrentIndex(0);
    EXPECT_EQ(form->focusWidget(), front->pogodbene()->pogZnesek());
}

}  // namespace

// A list of partners: a long name is shown whole while the empty column beside it stays narrow,
// and the columns fill the grid; with too little room the wide column gives first.
TEST(ColumnFit, ColumnsAreSharedByWhatTheyHold) {
    ensureApp();
    QStandardItemModel model(2, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("Šifra"), QStringLiteral("Naziv"), QStringLiteral("Oseba za stik"), QStringLiteral("Kraj")});
    const QString longName = QStringLiteral("Čedomir Kovačević in sinovi, trgovina z gradbenim materialom d.o.o.");
    model.setItem(0, 0, new QStandardItem(QStringLiteral("4")));
    model.setItem(0, 1, new QStandardItem(longName));
    model.setItem(0, 3, new QStandardItem(QStringLiteral("Ljubljana")));
    model.setItem(1, 1, new QStandardItem(QStringLiteral("Zadruga")));
    QTableView view;
    view.setModel(&model);
    view.resize(900, 300);
    view.show();
    QApplication::processEvents();
    view.setColumnWidth(0, 48);
    orv::ui::fitColumnsToContent(&view, {0});
    QHeaderView* h = view.horizontalHeader();
    EXPECT_EQ(h->sectionSize(0), 48);
    EXPECT_GE(h->sectionSize(1), view.fontMetrics().horizontalAdvance(longName)) << "the long name is cut";
    EXPECT_LT(h->sectionSize(2), h->sectionSize(1) / 2);
    EXPECT_EQ(h->sectionSize(0) + h->sectionSize(1) + h->sectionSize(2) + h->sectionSize(3), view.viewport()->width());

    view.resize(420, 300);  // too narrow for the name: it gives first, no caption is cut
    QApplication::processEvents();
    orv::ui::fitColumnsToContent(&view, {0});
    EXPECT_LT(h->sectionSize(1), view.fontMetrics().horizontalAdvance(longName));
    EXPECT_GE(h->sectionSize(2), h->sectionSizeHint(2));
    EXPECT_GE(h->sectionSize(3), h->sectionSizeHint(3));
}
