#include "app/LoanGridWidget.h"

#include "core/Amount.h"
#include "ui/GridFooterWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace orv::app {

using ui::NavButton;

namespace {

// Rows an expanded plan shows before its own scroll bar takes over.
constexpr int PlanRowsShown = 12;

QString amount(double v) { return QString::fromStdString(formatAmount(v, 2)); }

}  // namespace

PlanDetailWidget::PlanDetailWidget(std::vector<loans::AmnacRow> rows, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AmnacDetail"));
    setAutoFillBackground(true);
    model_ = new PlanTableModel(this);
    model_->setRows(std::move(rows));
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("AmnacDBTableView"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setAlternatingRowColors(true);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->horizontalHeader()->setHighlightSections(false);
    // only in a window too narrow for a plan of huge amounts at the smallest font: it scrolls,
    // its footer with it
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const loans::PlanTotals t = model_->totals();
    footer_ = new ui::GridFooterWidget(view_, this);
    footer_->setObjectName(QStringLiteral("AmnacFooter"));
    footer_->setText(PlanTableModel::C_ST, QStringLiteral("Skupaj"), Qt::AlignLeft | Qt::AlignVCenter);
    footer_->setText(PlanTableModel::C_OBROK, amount(t.Obrok));
    footer_->setText(PlanTableModel::C_RUDIVUD, amount(t.Rudivud));
    footer_->setText(PlanTableModel::C_RAZDOLZNINA, amount(t.Razdolznina));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 4);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footer_);
}

int PlanDetailWidget::preferredHeight(int maxRows) const {
    const int rows = std::min(maxRows, model_->rowCount());
    const int frame = 2 * view_->frameWidth();
    // room for a horizontal scroll bar, which a plan of huge amounts in a narrow window needs
    const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    return view_->horizontalHeader()->sizeHint().height() + rows * view_->verticalHeader()->defaultSectionSize() + frame +
           footer_->sizeHint().height() + bar + 6;
}

void PlanDetailWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitColumns();
}

std::vector<int> PlanDetailWidget::leastWidths(const QFont& font) const {
    const QFontMetrics fm(font);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics fb(bold);  // the sums in the footer
    const loans::PlanTotals t = model_->totals();
    std::vector<int> w(PlanTableModel::ColumnCount, 0);
    w[PlanTableModel::C_ST] = std::max(fb.horizontalAdvance(QStringLiteral("Skupaj")), fm.horizontalAdvance(QStringLiteral("9999"))) + 20;
    w[PlanTableModel::C_DATUM] = fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 16;
    // each amount column as wide as its largest figure: its sum, or the loan for the remaining debt
    const std::pair<int, double> largest[] = {{PlanTableModel::C_OBROK, t.Obrok},
                                               {PlanTableModel::C_RUDIVUD, t.Rudivud},
                                               {PlanTableModel::C_RAZDOLZNINA, t.Razdolznina},
                                               {PlanTableModel::C_OSTANEK, model_->rows().empty() ? 0.0 : model_->rows().front().Ostanek.value_or(0.0)}};
    for (const auto& [c, v] : largest)
        w[static_cast<size_t>(c)] =
            std::max(fb.horizontalAdvance(amount(v)), fm.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString())) + 20;
    return w;
}

void PlanDetailWidget::fitColumns() {
    const int bar = model_->rowCount() > PlanRowsShown ? view_->verticalScrollBar()->sizeHint().width() : 0;
    const int room = width() - 2 * view_->frameWidth() - bar;
    // the figures of a plan of huge amounts get a smaller font before the grid would scroll
    QFont font = this->font();
    const double base = font.pointSizeF();
    std::vector<int> widths = leastWidths(font);
    auto sum = [](const std::vector<int>& w) { return std::accumulate(w.begin(), w.end(), 0); };
    for (double pt = base - 0.5; sum(widths) > room && pt >= std::max(6.0, base * 0.7); pt -= 0.5) {
        font.setPointSizeF(pt);
        widths = leastWidths(font);
    }
    view_->setFont(font);
    footer_->setFont(font);
    const int each = std::max(0, room - sum(widths)) / 4;
    for (int c = 0; c < PlanTableModel::ColumnCount; ++c)
        view_->setColumnWidth(c, widths[static_cast<size_t>(c)] + (c >= PlanTableModel::C_OBROK ? each : 0));
}

LoanGridWidget::LoanGridWidget(std::function<std::vector<loans::AmnacRow>(int)> readPlan, QWidget* parent)
    : QWidget(parent), readPlan_(std::move(readPlan)) {
    setObjectName(QStringLiteral("AmnacGrid"));
    model_ = new LoanGridModel(this);
    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("KreditiGridDBTableView"));
    view_->setModel(model_);
    view_->setUniformRowHeights(false);  // an expanded plan is one tall row
    view_->setIndentation(14);
    view_->setExpandsOnDoubleClick(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setAllColumnsShowFocus(true);
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionsMovable(false);
    view_->setColumnHidden(LoanGridModel::C_ODPLACILO, true);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);

    nav_ = new ui::NavigatorWidget(QStringLiteral("KreditiNavigator"), {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last}, this,
                                   {{NavButton::First, QStringLiteral("Prvi izračun")},
                                    {NavButton::Prior, QStringLiteral("Predhodni izračun")},
                                    {NavButton::Next, QStringLiteral("Naslednji izračun")},
                                    {NavButton::Last, QStringLiteral("Zadnji izračun")}});
    nav3_ = new ui::NavigatorWidget(QStringLiteral("cxDBNavigator3"), {NavButton::Delete, NavButton::Refresh}, this,
                                    {{NavButton::Delete, QStringLiteral("Izbriši izračun")}, {NavButton::Refresh, QStringLiteral("Osveži izračun")}});
    connect(nav_, &ui::NavigatorWidget::clicked, this, &LoanGridWidget::navigate);
    connect(nav3_, &ui::NavigatorWidget::clicked, this, [this](NavButton b) {
        if (b == NavButton::Delete) emit deleteRequested();  // the navigator's own delete never runs
        if (b == NavButton::Refresh) emit refreshRequested();
    });
    connect(view_, &QTreeView::expanded, this, &LoanGridWidget::onExpanded);
    connect(view_, &QTreeView::collapsed, this, &LoanGridWidget::onCollapsed);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (quiet_) return;
        if (const auto n = model_->isLoan(current) ? model_->numberAt(current) : std::nullopt) emit loanChosen(*n);
    });

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(nav_);
    bar->addWidget(nav3_);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addLayout(bar);
}

void LoanGridWidget::setEntries(std::vector<loans::LoanListEntry> entries, std::optional<int> focus) {
    std::vector<int> open;
    for (const QModelIndex& loan : model_->loanRows())
        if (view_->isExpanded(loan)) open.push_back(*model_->numberAt(loan));
    quiet_ = true;
    model_->setEntries(std::move(entries));
    for (int g = 0; g < model_->groupCount(); ++g) {
        view_->setFirstColumnSpanned(g, {}, true);
        view_->expand(model_->index(g, 0));
    }
    for (int n : open) expandLoan(n);
    quiet_ = false;
    showLoan(focus);
    fitColumns();
}

void LoanGridWidget::showLoan(std::optional<int> stevilka) {
    quiet_ = true;
    const QModelIndex at = stevilka ? model_->indexOfNumber(*stevilka) : QModelIndex();
    if (at.isValid()) {
        view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view_->scrollTo(at);
    } else {
        view_->selectionModel()->clear();
    }
    quiet_ = false;
}

void LoanGridWidget::collapseAll() {
    for (const QModelIndex& loan : model_->loanRows()) view_->collapse(loan);
}

bool LoanGridWidget::expandLoan(int stevilka) {
    const QModelIndex loan = model_->indexOfNumber(stevilka);
    if (!model_->hasChildren(loan)) return false;
    view_->expand(loan);
    return true;
}

std::optional<int> LoanGridWidget::focusedLoan() const {
    const QModelIndex c = view_->currentIndex();
    return model_->isLoan(c) ? model_->numberAt(c) : std::nullopt;
}

bool LoanGridWidget::focusedIsGroup() const { return model_->isGroup(view_->currentIndex()); }

PlanDetailWidget* LoanGridWidget::planOf(int stevilka) const {
    const QModelIndex plan = model_->planIndexOf(model_->indexOfNumber(stevilka));
    return plan.isValid() ? qobject_cast<PlanDetailWidget*>(view_->indexWidget(plan)) : nullptr;
}

void LoanGridWidget::onExpanded(const QModelIndex& index) {
    if (!model_->isLoan(index)) return;
    const QModelIndex plan = model_->planIndexOf(index);
    if (!plan.isValid() || view_->indexWidget(plan)) return;
    const int stevilka = *model_->numberAt(index);
    auto* detail = new PlanDetailWidget(readPlan_ ? readPlan_(stevilka) : std::vector<loans::AmnacRow>{});
    view_->setFirstColumnSpanned(0, index.siblingAtColumn(0), true);
    model_->setPlanRowHeight(stevilka, detail->preferredHeight(PlanRowsShown));
    view_->setIndexWidget(plan, detail);
}

void LoanGridWidget::onCollapsed(const QModelIndex& index) {
    if (!model_->isLoan(index)) return;
    const QModelIndex plan = model_->planIndexOf(index);
    if (plan.isValid()) view_->setIndexWidget(plan, nullptr);  // read again when opened again
}

void LoanGridWidget::navigate(NavButton b) {
    const auto rows = model_->loanRows();
    if (rows.empty()) return;
    const auto focused = focusedLoan();
    int at = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (focused && model_->numberAt(rows[i]) == focused) at = static_cast<int>(i);
    const int last = static_cast<int>(rows.size()) - 1;
    switch (b) {
        case NavButton::First: at = 0; break;
        case NavButton::Prior: at = at < 0 ? 0 : std::max(0, at - 1); break;
        case NavButton::Next: at = at < 0 ? 0 : std::min(last, at + 1); break;
        case NavButton::Last: at = last; break;
        default: return;
    }
    view_->setCurrentIndex(rows[static_cast<size_t>(at)]);
    view_->scrollTo(rows[static_cast<size_t>(at)]);
}

bool LoanGridWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return true;
    }
    if (watched == view_->viewport() && event->type() == QEvent::Resize) fitColumns();
    return QWidget::eventFilter(watched, event);
}

void LoanGridWidget::fitColumns() {
    const QFontMetrics fm = view_->fontMetrics();
    auto width = [&](int column, const QString& sample) {
        const int caption = fm.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) + 24;
        return std::max(caption, fm.horizontalAdvance(sample) + 20);
    };
    // the kind, under the group captions, takes the room the figures leave
    view_->header()->setMinimumSectionSize(40);
    view_->header()->setSectionResizeMode(LoanGridModel::C_VRSTA, QHeaderView::Stretch);
    view_->setColumnWidth(LoanGridModel::C_ZNESEK, width(LoanGridModel::C_ZNESEK, QStringLiteral("9.999.999.999.999,99")));
    view_->setColumnWidth(LoanGridModel::C_VALUTA, width(LoanGridModel::C_VALUTA, QStringLiteral("EUR")));
    view_->setColumnWidth(LoanGridModel::C_OBRMERA, width(LoanGridModel::C_OBRMERA, QStringLiteral("1.000,0000")));
    view_->setColumnWidth(LoanGridModel::C_DOBA, width(LoanGridModel::C_DOBA, QStringLiteral("1200")));
}

}  // namespace orv::app
