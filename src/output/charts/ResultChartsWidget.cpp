#include "output/charts/ResultChartsWidget.h"
#include "calc/WorkingHeader.h"

#include "ui/MessageService.h"
#include "calc/CalcFrontWidget.h"
#include "calc/ObracunModel.h"
#include "calc/ResultGridWidget.h"
#include "output/charts/ChartPrint.h"
#include "output/charts/LineChartViewWidget.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orv::output {

namespace {

constexpr double MsPerDay = 86400000.0;

// Noon of the day: the date axis shows local time, and noon stays on the same day under any
// offset from UTC.
double msOf(long day) { return (static_cast<double>(day) + 0.5) * MsPerDay; }

const QLocale& slovenian() {
    static const QLocale l(QLocale::Slovenian, QLocale::Slovenia);
    return l;
}

// A range that shows every value with a little room, also for a single value.
std::pair<double, double> padded(double lo, double hi) {
    if (lo > hi) return {0.0, 1.0};
    if (lo == hi) {
        const double room = lo == 0.0 ? 1.0 : std::abs(lo) * 0.1;
        return {lo - room, hi + room};
    }
    const double room = (hi - lo) * 0.05;
    return {lo - room, hi + room};
}

}  // namespace

ResultChartsWidget::ResultChartsWidget(ChartKind kind, calc::ResultGridWidget* grid, ui::MessageService& messages)
    : QWidget(grid->chartLevel()), grid_(grid), messages_(messages) {
    const bool zam = kind == ChartKind::Zam;
    const QString prefix = zam ? QStringLiteral("Zam") : QStringLiteral("Pog");
    setObjectName(prefix + QStringLiteral("GrafWidget"));

    // ---- the line chart ----
    line_ = new QChart;
    line_->setObjectName(prefix + QStringLiteral("GrafChart"));
    line_->setTitle(QStringLiteral("Graf"));
    line_->setLocale(slovenian());
    line_->setLocalizeNumbers(true);
    QLinearGradient gradient(0.0, 1.0, 0.0, 0.0);  // bottom to top
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0.0, QColor(214, 226, 240));
    gradient.setColorAt(1.0, QColor(255, 255, 255));
    line_->setBackgroundBrush(gradient);
    line_->setPlotAreaBackgroundVisible(false);
    line_->legend()->setVisible(true);
    line_->legend()->setAlignment(Qt::AlignBottom);

    balance_ = new QLineSeries;
    balance_->setObjectName(zam ? QStringLiteral("Series1") : QStringLiteral("LineSeries1"));
    balance_->setName(QStringLiteral("Saldo"));
    balance_->setPen(QPen(BalanceColour, 2.0));
    balance_->setPointsVisible(false);
    rate_ = new QLineSeries;
    rate_->setObjectName(zam ? QStringLiteral("Series3") : QStringLiteral("FastLineSeries1"));
    rate_->setName(QStringLiteral("Obr. mera"));
    rate_->setPen(QPen(RateColour, 2.0));
    line_->addSeries(balance_);
    line_->addSeries(rate_);

    dateAxis_ = new QDateTimeAxis;
    dateAxis_->setFormat(QStringLiteral("dd.MM.yyyy"));
    dateAxis_->setTickCount(6);
    balanceAxis_ = new QValueAxis;
    balanceAxis_->setLabelFormat(QStringLiteral("%.0f"));
    balanceAxis_->setTitleText(QStringLiteral("Saldo"));
    balanceAxis_->setLinePenColor(BalanceColour);
    // The rate points are the rate times the scale D; they lie on a hidden axis, and the axis
    // shown on the right runs over the same range divided by D, so it reads in percent.
    rateAxis_ = new QValueAxis;
    rateAxis_->setVisible(false);
    percentAxis_ = new QValueAxis;
    percentAxis_->setObjectName(prefix + QStringLiteral("GrafObrMeraOs"));
    percentAxis_->setLabelFormat(QStringLiteral("%.2f"));
    percentAxis_->setTitleText(QStringLiteral("Obr. mera (%)"));
    percentAxis_->setLinePenColor(RateColour);
    percentAxis_->setGridLineVisible(false);
    line_->addAxis(dateAxis_, Qt::AlignBottom);
    line_->addAxis(balanceAxis_, Qt::AlignLeft);
    line_->addAxis(rateAxis_, Qt::AlignRight);
    line_->addAxis(percentAxis_, Qt::AlignRight);
    balance_->attachAxis(dateAxis_);
    balance_->attachAxis(balanceAxis_);
    rate_->attachAxis(dateAxis_);
    rate_->attachAxis(rateAxis_);

    lineView_ = new LineChartView(line_, this);
    lineView_->setObjectName(prefix + QStringLiteral("Graf"));

    // ---- the pie over it ----
    pie_ = new QChart;
    pie_->setObjectName(prefix + QStringLiteral("GrafPieChart"));
    pie_->setTitle(QStringLiteral("Graf"));
    pie_->setBackgroundBrush(gradient);
    pie_->legend()->setVisible(true);
    pie_->legend()->setAlignment(Qt::AlignRight);
    slices_ = new QPieSeries;
    slices_->setObjectName(zam ? QStringLiteral("Series2") : QStringLiteral("PieSeries1"));
    slices_->setPieSize(0.6);
    pie_->addSeries(slices_);
    // A child of the line chart's view: it covers it and hides with it.
    pieView_ = new QChartView(pie_, lineView_);
    pieView_->setObjectName(prefix + QStringLiteral("GrafPie"));
    pieView_->setRenderHint(QPainter::Antialiasing, true);
    pieView_->setVisible(false);

    // ---- the panel below ----
    panel_ = new QWidget(this);
    panel_->setObjectName(prefix + QStringLiteral("GrafPanel"));
    pieBox_ = new QCheckBox(QStringLiteral("Pie chart"), panel_);
    pieBox_->setObjectName(zam ? QStringLiteral("CbZamPieChart") : QStringLiteral("CbPogPieChart"));
    print_ = new QPushButton(QStringLiteral("Natisni graf"), panel_);
    print_->setObjectName(zam ? QStringLiteral("ZamPrintGraf") : QStringLiteral("PogPrintGraf"));
    const QString z = zam ? QStringLiteral("Z") : QStringLiteral("P");
    zoomIn_ = new QToolButton(panel_);
    zoomIn_->setObjectName(QStringLiteral("ZoomIn") + z);
    zoomIn_->setText(QStringLiteral("+"));
    zoomIn_->setToolTip(QStringLiteral("Povečaj"));
    zoomOut_ = new QToolButton(panel_);
    zoomOut_->setObjectName(QStringLiteral("ZoomOut") + z);
    zoomOut_->setText(QStringLiteral("−"));
    zoomOut_->setToolTip(QStringLiteral("Zmanjšaj"));
    zoomSto_ = new QCheckBox(QStringLiteral("Zoom 100%"), panel_);
    zoomSto_->setObjectName(QStringLiteral("ZoomSto") + z);
    // The zoom controls are kept but not offered: the mouse zooms and pans the chart.
    zoomIn_->setVisible(false);
    zoomOut_->setVisible(false);
    zoomSto_->setVisible(false);
    auto* row = new QHBoxLayout(panel_);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(pieBox_);
    row->addSpacing(12);
    row->addWidget(print_);
    row->addWidget(zoomIn_);
    row->addWidget(zoomOut_);
    row->addWidget(zoomSto_);
    row->addStretch(1);
    auto* hint = new QLabel(QStringLiteral("Povlecite z levim gumbom za povečavo, z desnim za premik."), panel_);
    hint->setObjectName(prefix + QStringLiteral("GrafNamig"));
    hint->setEnabled(false);
    row->addWidget(hint);
    panel_->setFixedHeight(panel_->sizeHint().height());

    // Both charts start hidden, shown with the chart level.
    lineView_->setVisible(false);
    pieBox_->setVisible(false);
    print_->setVisible(false);

    connect(grid_->levels(), &QTabWidget::currentChanged, this, &ResultChartsWidget::gridActiveTabChanged);
    connect(pieBox_, &QCheckBox::clicked, this, &ResultChartsWidget::pieChartClick);
    connect(print_, &QPushButton::clicked, this, &ResultChartsWidget::printGrafClick);
    connect(zoomIn_, &QToolButton::clicked, this, &ResultChartsWidget::zoomInClick);
    connect(zoomOut_, &QToolButton::clicked, this, &ResultChartsWidget::zoomOutClick);
    connect(zoomSto_, &QCheckBox::clicked, this, &ResultChartsWidget::zoomStoClick);
    printRoute = [this](QWidget* chart) { return printChartWithSetup(chart, window()); };

    // The chart level has no layout of its own: this widget covers it.
    resize(grid_->chartLevel()->size());
    grid_->chartLevel()->installEventFilter(this);
    gridActiveTabChanged(grid_->levels()->currentIndex());
}

QChartView* ResultChartsWidget::lineView() const { return lineView_; }

void ResultChartsWidget::draw(const ChartDrawing& d, const QString& currency) {
    QList<QPointF> balance, rate;
    balance.reserve(static_cast<qsizetype>(d.balance.size()));
    rate.reserve(static_cast<qsizetype>(d.rate.size()));
    double bLo = 0.0, bHi = 0.0, rLo = 0.0, rHi = 0.0;
    for (size_t i = 0; i < d.balance.size(); ++i) {
        const ChartPoint& b = d.balance[i];
        const ChartPoint& r = d.rate[i];
        balance.append(QPointF(msOf(b.day), b.value));
        rate.append(QPointF(msOf(r.day), r.value));
        if (i == 0) {
            bLo = bHi = b.value;
            rLo = rHi = r.value;
        }
        bLo = std::min(bLo, b.value);
        bHi = std::max(bHi, b.value);
        rLo = std::min(rLo, r.value);
        rHi = std::max(rHi, r.value);
    }
    line_->zoomReset();
    balance_->replace(balance);
    rate_->replace(rate);
    if (!d.balance.empty()) {
        const long first = d.balance.front().day, last = d.balance.back().day;
        dateAxis_->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msOf(first))),
                            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msOf(last == first ? last + 1 : last))));
        // Both value axes start at zero unless a value lies below it, and end on a round value.
        const auto [b0, b1] = padded(bLo, bHi);
        balanceAxis_->setRange(std::min(b0, 0.0), b1);
        balanceAxis_->applyNiceNumbers();
        const auto [r0, r1] = padded(rLo / d.rateScale, rHi / d.rateScale);
        percentAxis_->setRange(std::min(r0, 0.0), r1);
        percentAxis_->applyNiceNumbers();
        rateAxis_->setRange(percentAxis_->min() * d.rateScale, percentAxis_->max() * d.rateScale);
    }
    balanceAxis_->setTitleText(currency.isEmpty() ? QStringLiteral("Saldo") : QStringLiteral("Saldo (%1)").arg(currency));
    line_->setTitle(d.title);
    pie_->setTitle(d.title);

    slices_->clear();
    std::vector<PieSlice> ordered = d.slices;
    std::stable_sort(ordered.begin(), ordered.end(), [](const PieSlice& a, const PieSlice& b) { return a.value > b.value; });
    for (const PieSlice& s : ordered) {
        auto* slice = slices_->append(s.name, s.value);
        slice->setColor(s.colour);
        slice->setBorderColor(QColor(90, 90, 90));
        slice->setLabelVisible(true);
    }
    for (QPieSlice* slice : slices_->slices())
        slice->setLabel(QStringLiteral("%1 %2 %").arg(slice->label(), slovenian().toString(slice->percentage() * 100.0, 'f', 1)));
}

void ResultChartsWidget::clear() {
    line_->setTitle(QString());
    pie_->setTitle(QString());
    balance_->clear();
    rate_->clear();
    slices_->clear();
    line_->zoomReset();
}

void ResultChartsWidget::clearRateSeries() { rate_->clear(); }

void ResultChartsWidget::gridActiveTabChanged(int index) {
    const bool charts = grid_->levels()->widget(index) == grid_->chartLevel();
    lineView_->setVisible(charts);
    pieBox_->setVisible(charts);
    print_->setVisible(charts);
    if (charts) gridResize();
}

void ResultChartsWidget::gridResize() {
    const QSize level = grid_->chartLevel()->size();
    setGeometry(QRect(QPoint(0, 0), level));
    const int chartHeight = std::max(0, level.height() - panel_->height());
    lineView_->setGeometry(0, 0, level.width(), chartHeight);
    pieView_->setGeometry(0, 0, level.width(), chartHeight);
    panel_->setGeometry(0, chartHeight, level.width(), panel_->height());
}

bool ResultChartsWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->chartLevel() && event->type() == QEvent::Resize) gridResize();
    return QWidget::eventFilter(watched, event);
}

void ResultChartsWidget::pieChartClick() {
    pieView_->setVisible(pieBox_->isChecked());
    if (pieBox_->isChecked()) pieView_->raise();
}

QWidget* ResultChartsWidget::chartToPrint() const { return pieBox_->isChecked() ? static_cast<QWidget*>(pieView_) : lineView_; }

void ResultChartsWidget::printGrafClick() {
    const QString error = printRoute ? printRoute(chartToPrint()) : QString();
    if (!error.isEmpty()) messages_.showError(error);
}

void ResultChartsWidget::zoomInClick() {
    lineView_->zoomHorizontally(1.2);
    zoomSto_->setChecked(false);
}

void ResultChartsWidget::zoomOutClick() {
    lineView_->zoomHorizontally(0.8);
    zoomSto_->setChecked(false);
}

void ResultChartsWidget::zoomStoClick() {
    if (zoomSto_->isChecked()) line_->zoomReset();
}

std::vector<ChartRow> chartRows(const calc::ResultGridWidget& grid) {
    const calc::ObracunModel& model = *grid.model();
    std::vector<ChartRow> rows;
    rows.reserve(static_cast<size_t>(model.rowCount()));
    for (int i = 0; i < model.rowCount(); ++i) {
        const calc::ResultRow& r = model.row(i);
        ChartRow c;
        c.datum = r.doo;
        if (r.hasVr) c.vr = r.vr;
        c.mr = r.mr;
        c.reval = r.reval;
        c.real = r.real;
        c.glavnica = r.glavnica;
        c.saldo = r.saldo;
        c.changeover = std::strncmp(r.ind, "EUR", 3) == 0;
        rows.push_back(c);
    }
    return rows;
}

ResultCharts attachResultCharts(calc::CalcFront& front) {
    ResultCharts charts;
    auto& messages = front.services().messages;
    charts.zam = new ResultChartsWidget(ChartKind::Zam, front.zamudne()->grid(), messages);
    charts.pog = new ResultChartsWidget(ChartKind::Pog, front.pogodbene()->grid(), messages);
    // DrawCharts(Kind, Method, Amount, Revaluation): the revaluation index is not used.
    front.drawCharts = [&front, charts](const QString& kind, int method, double amount, int) {
        const bool zam = kind == QLatin1String("Z");
        calc::ResultGridWidget* grid = zam ? front.zamudne()->grid() : front.pogodbene()->grid();
        const QComboBox* currency = zam ? front.zamudne()->zamCbValuta() : front.pogodbene()->pogCbValuta();
        ChartRequest rq;
        rq.kind = zam ? ChartKind::Zam : ChartKind::Pog;
        rq.method = method;
        rq.amount = amount;
        rq.sit = currency->currentText() == QLatin1String("SIT");
        rq.dateTo = zam ? front.zamudne()->zamDatumDo()->value() : front.pogodbene()->pogDatumDo()->value();
        const auto& summary = front.services().state.results.summary;
        rq.totalInterest = summary.TotalInterest;
        rq.totalRevalInterest = summary.TotalRevalInterest;
        rq.totalDebtChanges = summary.TotalDebtChanges;
        try {
            rq.title = ui::utf8Text(calc::readHeaderNames(front.services().work).nazivIzracuna);
        } catch (const std::exception& e) {
            front.showError(e);
        }
        if (!zam) charts.zam->clearRateSeries();
        (zam ? charts.zam : charts.pog)->draw(computeCharts(chartRows(*grid), rq), currency->currentText());
    };
    front.clearCharts = [charts] {
        charts.zam->clear();
        charts.pog->clear();
    };
    return charts;
}

}  // namespace orv::output
