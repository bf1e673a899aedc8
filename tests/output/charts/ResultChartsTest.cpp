// The charts on the real interest tabs (offscreen): drawn by Calculate from the result rows,
// emptied by ClearResults, shown with the grid level "     Graf   ", zoomed, and printed to a
// PDF that is read back.
#include "CalcFrontFixture.h"
#include "ToolRun.h"
#include "core/Constants.h"
#include "output/charts/ChartPrint.h"
#include "output/charts/LineChartViewWidget.h"
#include "output/charts/ResultChartsWidget.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

using namespace orv;
using namespace orv::test;

namespace {

class ChartsTest : public CalcFrontTest {
protected:
    void SetUp() override {
        CalcFrontTest::SetUp();
        charts = output::attachResultCharts(*front);
        zam().resize(1100, 760);
        zam().show();
    }
    void TearDown() override {
        zam().hide();
        CalcFrontTest::TearDown();
    }
    // A tolar claim of 1000 over the changeover, conformal.
    void calculateTolars() {
        zam().zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
        type(zam().zamZnesek(), QStringLiteral("1000"));
        type(zam().zamDatumOd(), QStringLiteral("1.1.2006"));
        type(zam().zamDatumDo(), QStringLiteral("31.12.2007"));
        click(zam().zamRBMetoda(), 0);
        calculateZam();
    }
    void showChartLevel() {
        calc::ResultGridWidget* grid = zam().grid();
        grid->levels()->setCurrentWidget(grid->chartLevel());
        QApplication::processEvents();
    }
    static QString dayOf(const QPointF& p) {
        return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(p.x())).date().toString(QStringLiteral("dd.MM.yyyy"));
    }

    output::ResultCharts charts;
};

double rounded(double v) { return std::trunc(v / 0.01 + 0.5) * 0.01; }

}  // namespace

TEST_F(ChartsTest, ATolarCalculationOverTheChangeoverIsDrawnInTolarsThroughout) {
    calculateTolars();
    const calc::ObracunModel& rows = *zam().grid()->model();
    ASSERT_GT(rows.rowCount(), 2);
    QLineSeries* balance = charts.zam->balanceSeries();
    QLineSeries* rate = charts.zam->rateSeries();
    ASSERT_EQ(balance->count(), rows.rowCount());
    ASSERT_EQ(rate->count(), rows.rowCount());
    bool sawEuroRow = false;
    const long changeover = LastSitDay.serial() + 1;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const calc::ResultRow& r = rows.row(i);
        const double factor = r.doo >= changeover ? SitPerEuro : 1.0;
        sawEuroRow |= r.doo > changeover;
        EXPECT_EQ(dayOf(balance->at(i)), QString::fromStdString(Date::fromSerial(r.doo).toString())) << i;
        EXPECT_NEAR(balance->at(i).y(), rounded(r.saldo * factor), 1e-6) << i;
    }
    EXPECT_TRUE(sawEuroRow);
    // The last point is in tolars again: near 1000 plus its interest, not near 4 euro.
    EXPECT_GT(balance->at(balance->count() - 1).y(), 1000.0);
    // D of 1000 is 500; the rate is not converted.
    EXPECT_NEAR(rate->at(0).y(), rows.row(0).mr * 500.0, 1e-9);
    // The pie's principal is in euro like the totals.
    const auto slices = charts.zam->pieSeries()->slices();
    const auto principal = std::find_if(slices.begin(), slices.end(), [](QPieSlice* s) { return s->label().startsWith(QStringLiteral("Glavnica")); });
    ASSERT_NE(principal, slices.end());
    EXPECT_NEAR((*principal)->value(), 1000.0 / 239.64, 1e-9);
    EXPECT_EQ(charts.zam->lineChart()->title(), QString::fromStdString(work->query("SELECT NazivIzracuna FROM Izracun").rows.at(0).at(0).asText()));
}

TEST_F(ChartsTest, DebtChangesGiveTheirSlicesAndTheirRowsRepeatTheRatePoint) {
    work->insert("PlaciloZam", {{"Datum", d(2011, 6, 1)}, {"Znesek", 700.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    work->insert("PlaciloZam", {{"Datum", d(2011, 9, 1)}, {"Znesek", 0.0}, {"Dolg", 200.0}, {"Valuta", "EUR"}});
    zam().zamCBPlac()->setChecked(true);
    type(zam().zamZnesek(), QStringLiteral("10.000"));
    type(zam().zamDatumOd(), QStringLiteral("1.1.2010"));
    type(zam().zamDatumDo(), QStringLiteral("31.12.2012"));
    click(zam().zamRBMetoda(), 1);
    calculateZam();
    const calc::ObracunModel& rows = *zam().grid()->model();
    QLineSeries* rate = charts.zam->rateSeries();
    ASSERT_EQ(rate->count(), rows.rowCount());
    int changeRows = 0;
    for (int i = 1; i < rows.rowCount(); ++i) {
        if (std::string(rows.row(i).ind) != "PLC") continue;
        ++changeRows;
        EXPECT_EQ(rate->at(i).y(), rate->at(i - 1).y()) << i;
        EXPECT_GT(rate->at(i).y(), 0.0) << i;
    }
    EXPECT_EQ(changeRows, 2);
    // The linear calculation without revaluation draws its own rate, never a flat zero.
    for (int i = 0; i < rate->count(); ++i) EXPECT_GT(rate->at(i).y(), 0.0) << i;

    // Net changes of -500: a white slice of 500. Slices stand in descending order with their share.
    const auto slices = charts.zam->pieSeries()->slices();
    ASSERT_EQ(slices.size(), 3);
    for (int i = 1; i < slices.size(); ++i) EXPECT_GE(slices[i - 1]->value(), slices[i]->value());
    const auto decrease = std::find_if(slices.begin(), slices.end(), [](QPieSlice* s) { return s->label().startsWith(QStringLiteral("Zmanjšanje dolga ")); });
    ASSERT_NE(decrease, slices.end());
    EXPECT_NEAR((*decrease)->value(), 500.0, 1e-9);
    EXPECT_EQ((*decrease)->color(), QColor(Qt::white));
    EXPECT_TRUE((*decrease)->label().endsWith(QStringLiteral(" %")));
    EXPECT_EQ(slices[0]->label(), QStringLiteral("Glavnica %1 %").arg(QLocale(QLocale::Slovenian).toString(slices[0]->percentage() * 100, 'f', 1)));
}

TEST_F(ChartsTest, TheChartsShowWithTheirLevelAndThePieWithItsBox) {
    calculateTolars();
    output::ResultChartsWidget& c = *charts.zam;
    EXPECT_FALSE(c.lineView()->isVisible());
    EXPECT_FALSE(c.pieBox()->isVisible());
    EXPECT_FALSE(c.printButton()->isVisible());
    showChartLevel();
    EXPECT_TRUE(c.lineView()->isVisible());
    EXPECT_TRUE(c.pieBox()->isVisible());
    EXPECT_TRUE(c.printButton()->isVisible());
    EXPECT_FALSE(c.pieView()->isVisible());
    EXPECT_FALSE(c.zoomInButton()->isVisible());
    EXPECT_FALSE(c.zoomStoBox()->isVisible());
    // the charts take the level's width and its height less the panel's
    const QSize level = zam().grid()->chartLevel()->size();
    EXPECT_EQ(c.lineView()->width(), level.width());
    EXPECT_EQ(c.lineView()->height() + c.printButton()->parentWidget()->height(), level.height());
    c.pieBox()->click();
    EXPECT_TRUE(c.pieView()->isVisible());
    EXPECT_EQ(c.pieView()->geometry(), c.lineView()->rect());
    EXPECT_EQ(c.chartToPrint(), c.pieView());
    zam().grid()->showResultLevel();
    EXPECT_FALSE(c.lineView()->isVisible());
    EXPECT_FALSE(c.pieView()->isVisible());  // it lies over the line chart and hides with it
    EXPECT_TRUE(c.pieBox()->isChecked());
    showChartLevel();
    EXPECT_TRUE(c.pieView()->isVisible());
    c.pieBox()->click();
    EXPECT_FALSE(c.pieView()->isVisible());
    EXPECT_EQ(c.chartToPrint(), c.lineView());
}

TEST_F(ChartsTest, ClearResultsEmptiesTitlesAndSeriesOfBothTabs) {
    calculateTolars();
    ASSERT_GT(charts.zam->balanceSeries()->count(), 0);
    click(zam().zamRBMetoda(), 1);  // an input change discards the result
    EXPECT_EQ(charts.zam->balanceSeries()->count(), 0);
    EXPECT_EQ(charts.zam->rateSeries()->count(), 0);
    EXPECT_EQ(charts.zam->pieSeries()->count(), 0);
    EXPECT_TRUE(charts.zam->lineChart()->title().isEmpty());
    EXPECT_TRUE(charts.zam->pieChart()->title().isEmpty());
}

TEST_F(ChartsTest, ZoomingNarrowsTheTimeShownAndZoom100BringsItBack) {
    calculateTolars();
    showChartLevel();
    output::ResultChartsWidget& c = *charts.zam;
    const auto span = [&] { return c.dateAxis()->min().msecsTo(c.dateAxis()->max()); };
    const qint64 whole = span();
    const double balanceMin = c.balanceAxis()->min(), balanceMax = c.balanceAxis()->max();
    c.zoomStoBox()->setChecked(true);
    c.zoomInClick();
    EXPECT_NEAR(static_cast<double>(span()), whole / 1.2, whole * 0.01);
    EXPECT_FALSE(c.zoomStoBox()->isChecked());
    EXPECT_EQ(c.balanceAxis()->min(), balanceMin);  // horizontal only
    EXPECT_EQ(c.balanceAxis()->max(), balanceMax);
    c.zoomOutClick();
    EXPECT_NEAR(static_cast<double>(span()), whole / 1.2 / 0.8, whole * 0.01);
    c.zoomStoBox()->click();
    EXPECT_TRUE(c.zoomStoBox()->isChecked());
    EXPECT_EQ(span(), whole);
}

TEST_F(ChartsTest, APrintedChartIsALandscapePageWithTheChartInside) {
    calculateTolars();
    showChartLevel();
    TempDir out;
    const std::string pdf = (out / "graf.pdf").string();
    const QString title = charts.zam->lineChart()->title().trimmed();
    charts.zam->printRoute = [&](QWidget* chart) { return output::printChartToPdf(QString::fromStdString(pdf), chart); };
    charts.zam->printButton()->click();
    EXPECT_TRUE(messages.texts.empty() || messages.kinds.back() != ui::MessageKind::Error);
    const auto info = runTool({"pdfinfo", pdf});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    std::istringstream lines(info.out);
    double w = 0, h = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Page size:", 0) == 0) std::sscanf(line.c_str(), "Page size: %lf x %lf", &w, &h);
    EXPECT_GT(w, h);
    const auto text = runTool({"pdftotext", "-layout", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find(title.toStdString()), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Saldo"), std::string::npos);
}

TEST_F(ChartsTest, ThePrintButtonGoesThroughTheReportSetupToAPdfFile) {
    calculateTolars();
    showChartLevel();
    TempDir out;
    const std::string pdf = (out / "graf").string();  // the extension comes from the type chosen
    QTimer::singleShot(0, [&] {
        auto* setup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->windowTitle(), QStringLiteral("Možnosti"));
        setup->findChild<QRadioButton*>(QStringLiteral("DestFile"))->setChecked(true);
        setup->findChild<QLineEdit*>(QStringLiteral("FileName"))->setText(QString::fromStdString(pdf));
        setup->accept();
    });
    charts.zam->printButton()->click();
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.back().toStdString();
    const auto info = runTool({"pdfinfo", pdf + ".pdf"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages: +1\\n"))) << info.out;
}

TEST_F(ChartsTest, APrinterThatCannotStartReachesTheErrorMessage) {
    calculateTolars();
    showChartLevel();
    charts.zam->printRoute = [](QWidget* chart) { return output::printChartToPdf(QStringLiteral("/nonexistent-dir/graf.pdf"), chart); };
    charts.zam->printButton()->click();
    ASSERT_FALSE(messages.texts.empty());
    EXPECT_EQ(messages.kinds.back(), ui::MessageKind::Error);
    EXPECT_TRUE(messages.texts.back().contains(QStringLiteral("/nonexistent-dir/graf.pdf")));
}
