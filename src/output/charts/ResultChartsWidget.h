// The charts on the grid level "     Graf   " of an interest tab: the line chart (ZamGraf /
// PogGraf) with the balance "Saldo" and the rate "Obr. mera", the pie chart over it (ZamGrafPie
// / PogGrafPie), and the panel below with the "Pie chart" box, the print button and the zoom
// controls, which stay hidden.
#pragma once

// Qt first: moc reads this header and stumbles over <compare> seen before any Qt header.
#include <QWidget>

#include "output/charts/ChartData.h"

#include <functional>

class QAbstractSeries;
class QCheckBox;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QPieSeries;
class QPushButton;
class QToolButton;
class QValueAxis;

namespace orv::ui {
class MessageService;
}
namespace orv::calc {
class CalcFront;
class ResultGridWidget;
}  // namespace orv::calc

namespace orv::output {

class LineChartView;

class ResultChartsWidget final : public QWidget {
    Q_OBJECT
public:
    // kind Zam or Pog names the parts; the widget fills the grid's chart level and follows the
    // grid's level changes.
    ResultChartsWidget(ChartKind kind, calc::ResultGridWidget* grid, ui::MessageService& messages);

    // The drawing of one calculation; `currency` labels the balance axis.
    void draw(const ChartDrawing& drawing, const QString& currency);
    // Empties titles and series (the result was discarded).
    void clear();
    // The rate series only (drawing the contractual charts also empties the default tab's).
    void clearRateSeries();

    // ZamudneGridActiveTabChanged / PogodbeneGridActiveTabChanged.
    void gridActiveTabChanged(int index);
    // ZamudneGridResize / PogodbeneGridResize: both charts get the grid's width and its height
    // less the panel's.
    void gridResize();
    // CbZamPieChartClick / CbPogPieChartClick.
    void pieChartClick();
    // ZamPrintGrafClick / PogPrintGrafClick: the pie when it is visible, else the line chart.
    void printGrafClick();
    // ZoomInZClick, ZoomOutZClick, ZoomStoZClick and the contractual twins.
    void zoomInClick();
    void zoomOutClick();
    void zoomStoClick();

    // The chart a print takes.
    QWidget* chartToPrint() const;
    // How a print is carried out (the print dialog by default); returns the error text.
    std::function<QString(QWidget* chart)> printRoute;

    QChartView* lineView() const;
    QChartView* pieView() const { return pieView_; }
    QChart* lineChart() const { return line_; }
    QChart* pieChart() const { return pie_; }
    QLineSeries* balanceSeries() const { return balance_; }
    QLineSeries* rateSeries() const { return rate_; }
    QPieSeries* pieSeries() const { return slices_; }
    QCheckBox* pieBox() const { return pieBox_; }
    QPushButton* printButton() const { return print_; }
    QToolButton* zoomInButton() const { return zoomIn_; }
    QToolButton* zoomOutButton() const { return zoomOut_; }
    QCheckBox* zoomStoBox() const { return zoomSto_; }
    QValueAxis* rateAxis() const { return rateAxis_; }
    QValueAxis* percentAxis() const { return percentAxis_; }
    QValueAxis* balanceAxis() const { return balanceAxis_; }
    QDateTimeAxis* dateAxis() const { return dateAxis_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    calc::ResultGridWidget* grid_;
    ui::MessageService& messages_;
    QChart* line_;
    QChart* pie_;
    LineChartView* lineView_;
    QChartView* pieView_;
    QLineSeries* balance_;
    QLineSeries* rate_;
    QPieSeries* slices_;
    QDateTimeAxis* dateAxis_;
    QValueAxis* balanceAxis_;
    QValueAxis* rateAxis_;
    QValueAxis* percentAxis_;
    QWidget* panel_;
    QCheckBox* pieBox_;
    QPushButton* print_;
    QToolButton* zoomIn_;
    QToolButton* zoomOut_;
    QCheckBox* zoomSto_;
};

// The rows of the result table as the charts read them.
std::vector<ChartRow> chartRows(const calc::ResultGridWidget& grid);

// DrawCharts and the emptying of the charts plugged into the calculation front: a chart widget
// on each interest tab's chart level.
struct ResultCharts {
    ResultChartsWidget* zam = nullptr;
    ResultChartsWidget* pog = nullptr;
};
ResultCharts attachResultCharts(calc::CalcFront& front);

}  // namespace orv::output
