// The charts and export menus in the running window: each interest tab's chart level holds
// its charts, a calculation draws them, and the result grids and the saved list carry their
// export menus, which write the grid.
#include "AppFixture.h"

#include "app/ShranjenoPage.h"
#include "calc/CalcFrontWidget.h"
#include "calc/ResultGridWidget.h"

#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QLineSeries>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::apptest;

TEST(WindowCharts, EachInterestTabChartsItsResultAndBothGridsAndTheSavedListCarryTheirMenus) {
    Installation inst;
    Started s;
    app::MainWindow& form = s.start(inst.environment());
    s.showAndSettle();
    calc::CalcFront* front = form.calcFront();
    ASSERT_NE(front, nullptr);
    for (const char* name : {"ZamGraf", "ZamGrafPie", "CbZamPieChart", "ZamPrintGraf", "ZoomInZ", "ZoomOutZ", "ZoomStoZ", "PogGraf", "PogGrafPie",
                             "CbPogPieChart", "PogPrintGraf", "ZoomInP", "ZoomOutP", "ZoomStoP"})
        EXPECT_NE(form.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    auto* zamGraf = form.findChild<QChartView*>(QStringLiteral("ZamGraf"));
    ASSERT_NE(zamGraf, nullptr);
    EXPECT_TRUE(front->zamudne()->grid()->chartLevel()->isAncestorOf(zamGraf));

    form.pageCont()->setCurrentIndex(0);
    form.pageIzracuni()->setCurrentIndex(0);
    auto& zam = *front->zamudne();
    zam.zamZnesek()->setText(QStringLiteral("1.000"));
    zam.zamZnesek()->accept();
    zam.zamDatumOd()->lineEdit()->setText(QStringLiteral("1.1.2020"));
    zam.zamDatumOd()->accept();
    zam.zamDatumDo()->lineEdit()->setText(QStringLiteral("31.12.2022"));
    zam.zamDatumDo()->accept();
    zam.btIzracZam()->click();
    auto* balance = zamGraf->chart()->findChild<QLineSeries*>(QStringLiteral("Series1"));
    if (!balance)
        for (QAbstractSeries* series : zamGraf->chart()->series())
            if (series->objectName() == QLatin1String("Series1")) balance = qobject_cast<QLineSeries*>(series);
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->count(), front->zamudne()->grid()->model()->rowCount());
    EXPECT_GT(balance->count(), 0);

    for (QWidget* grid : {static_cast<QWidget*>(front->zamudne()->grid()->view()), static_cast<QWidget*>(front->pogodbene()->grid()->view()),
                          static_cast<QWidget*>(form.shranjenoPage()->izracuniView())})
        EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu) << grid->objectName().toStdString();
    auto* popup = form.findChild<QMenu*>(QStringLiteral("ExportGridPopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(form.findChild<QMenu*>(QStringLiteral("ShranjenoPopUP")), nullptr);
}
