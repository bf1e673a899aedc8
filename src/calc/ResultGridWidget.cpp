#include "calc/ResultGridWidget.h"

#include <QRegularExpression>
#include "core/Amount.h"

#include <QFontInfo>
#include <QStyle>

#include "calc/DebtChangesWidget.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace orv::calc {


ResultGridWidget::ResultGridWidget(const QString& prefix, const QString& gridName, ObracunModel* model, DebtChangesWidget* debtChanges,
                                   CalcResults& results, QWidget* parent)
    : QWidget(parent), model_(model), results_(results), debtChanges_(debtChanges) {
    setObjectName(gridName + QStringLiteral("Widget"));
    model_->setParent(this);
    levels_ = new QTabWidget(this);
    levels_->setObjectName(gridName);
    levels_->setDocumentMode(true);

    resultLevel_ = new QWidget(levels_);
    resultLevel_->setObjectName(prefix + QStringLiteral("ObracunLevel"));
    view_ = new QTableView(resultLevel_);
    view_->setObjectName(prefix + QStringLiteral("ObracunTableView"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSortingEnabled(false);
    view_->setWordWrap(false);
    view_->setMouseTracking(true);
    view_->viewport()->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // fitColumns shares out the width
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setSectionsClickable(false);
    baseFont_ = view_->font();
    footer_ = new ui::GridFooterWidget(view_, resultLevel_);
    footer_->setObjectName(prefix + QStringLiteral("ObracunFooter"));
    incomplete_ = new QLabel(resultLevel_);
    incomplete_->setObjectName(prefix + QStringLiteral("ObracunNepopoln"));
    incomplete_->setStyleSheet(QStringLiteral("color: #c00000;"));
    incomplete_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    incomplete_->setWordWrap(true);
    incomplete_->setContentsMargins(4, 2, 4, 0);
    incomplete_->hide();
    owed_ = new QLabel(resultLevel_);
    owed_->setObjectName(prefix + QStringLiteral("ObracunDolg"));
    owed_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    owed_->setWordWrap(true);  // a long line takes a second line instead of widening the tab
    owed_->setContentsMargins(4, 2, 4, 2);
    using ui::NavButton;
    navigator_ = new ui::NavigatorWidget(prefix + QStringLiteral("ObracunNavigator"), {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last},
                                         resultLevel_,
                                         {{NavButton::First, QStringLiteral("Prva postavka")},
                                          {NavButton::Prior, QStringLiteral("Predhodna postavka")},
                                          {NavButton::Next, QStringLiteral("Naslednja postavka")},
                                          {NavButton::Last, QStringLiteral("Zadnja postavka")}});
    connect(navigator_, &ui::NavigatorWidget::clicked, this, [this](NavButton b) {
        const int rows = model_->rowCount();
        if (rows == 0) return;
        const QModelIndex cur = view_->currentIndex();
        int row = cur.isValid() ? cur.row() : 0;
        switch (b) {
        case NavButton::First: row = 0; break;
        case NavButton::Prior: row = std::max(0, row - 1); break;
        case NavButton::Next: row = cur.isValid() ? std::min(rows - 1, row + 1) : 0; break;
        case NavButton::Last: row = rows - 1; break;
        default: break;
        }
        int column = C_OD;
        view_->setCurrentIndex(model_->index(row, column));
        view_->scrollTo(model_->index(row, column));
    });
    auto* rl = new QVBoxLayout(resultLevel_);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(0);
    rl->addWidget(view_, 1);
    rl->addWidget(footer_);
    rl->addWidget(incomplete_);
    rl->addWidget(owed_);
    rl->addWidget(navigator_);

    chartLevel_ = new QWidget(levels_);
    chartLevel_->setObjectName(prefix + QStringLiteral("GrafLevel"));

    levels_->addTab(resultLevel_, QStringLiteral("Izračun obresti"));
    levels_->addTab(debtChanges_, QStringLiteral("Spremembe dolga"));
    levels_->addTab(chartLevel_, QStringLiteral("     Graf   "));
    levels_->setTabVisible(1, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(levels_);

    hintTimer_.setObjectName(prefix + QStringLiteral("HintTimer"));
    hintTimer_.setInterval(2500);
    hintTimer_.setSingleShot(false);
    connect(&hintTimer_, &QTimer::timeout, this, [this] {
        hintTimer_.stop();
        QToolTip::hideText();
        hintRow_ = -1;  // the same row may show its hint again
        hintText_.clear();
    });

    connect(model_, &ObracunModel::columnsChanged, this, &ResultGridWidget::applyColumns);
    connect(model_, &ObracunModel::modelReset, this, [this] {
        hideHint();
        measureContent();
        updateFooters();
    });
    measureContent();
    applyColumns();
    updateFooters();
}

QWidget* ResultGridWidget::debtChangesLevel() const { return debtChanges_; }

void ResultGridWidget::showResultLevel() { levels_->setCurrentWidget(resultLevel_); }

void ResultGridWidget::setDebtChangesLevelVisible(bool visible, bool activate) {
    levels_->setTabVisible(1, visible);
    if (visible && activate) levels_->setCurrentIndex(1);
}

bool ResultGridWidget::debtChangesLevelVisible() const { return levels_->isTabVisible(1); }

void ResultGridWidget::applyColumns() {
    for (int c = 0; c < ResultColumnCount; ++c) view_->setColumnHidden(c, !model_->visible(c));
    fitColumns();
}

void ResultGridWidget::measureContent() {
    // The widest text of a number column is that of its largest magnitude, with a sign when
    // any value is negative.
    contentText_.assign(ResultColumnCount, QString());
    const int rows = model_->rowCount();
    for (int c : {C_DNI, C_GLAVNICA, C_PLACILA, C_VR, C_REVAL, C_OSNOVA, C_MR, C_REAL, C_SALDO}) {
        int widest = -1;
        double most = -1;
        bool negative = false;
        for (int r = 0; r < rows; ++r) {
            const double v = model_->data(model_->index(r, c), Qt::EditRole).toDouble();
            negative = negative || v < 0;
            if (std::fabs(v) > most) {
                most = std::fabs(v);
                widest = r;
            }
        }
        if (widest < 0) continue;
        QString text = model_->data(model_->index(widest, c), Qt::DisplayRole).toString();
        if (negative && !text.startsWith(QLatin1Char('-'))) text.prepend(QLatin1Char('-'));
        contentText_[static_cast<size_t>(c)] = text;
    }
}

int ResultGridWidget::columnNeed(int c, const QFont& font) const {
    const QFontMetrics fm(font);
    // Room for what the column is made for even before a result is in it: a whole date, an
    // amount of 999.999.999,99, a rate of 100,00.
    QString sample;
    switch (c) {
    case C_OD: case C_DO: sample = QStringLiteral("00.00.0000"); break;
    case C_DNI: sample = QStringLiteral("0000"); break;
    case C_VR: case C_MR: sample = QStringLiteral("100,00"); break;
    default: sample = QStringLiteral("999.999.999,99"); break;
    }
    const QString& shown = contentText_.empty() ? sample : contentText_[static_cast<size_t>(c)];
    const int content = std::max(fm.horizontalAdvance(sample), fm.horizontalAdvance(shown));
    const int caption = fm.horizontalAdvance(model_->caption(c)) + 8;
    // the delegate's text margins on both sides, the grid line and a pixel of rounding each way
    const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    return std::max(content, caption) + 2 * margin + (view_->showGrid() ? 1 : 0) + 2;
}

int ResultGridWidget::footerNeed(int c, const QFont& font) const {
    if (footer_->text(c).isEmpty()) return 0;
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(footer_->text(c)) + 10;
}

int ResultGridWidget::needsFor(const QFont& font, std::vector<int>& need) const {
    need.assign(ResultColumnCount, 0);
    for (int c = 0; c < ResultColumnCount; ++c)
        if (!view_->isColumnHidden(c)) need[static_cast<size_t>(c)] = columnNeed(c, font);
    // A footer may use the room of the columns without a footer to its left (the footer row
    // draws it there); only what it needs beyond them widens its own column.
    for (int c = 0; c < ResultColumnCount; ++c) {
        const int want = view_->isColumnHidden(c) ? 0 : footerNeed(c, font);
        if (want == 0) continue;
        int room = need[static_cast<size_t>(c)];
        for (int k = c - 1; k >= 0; --k) {
            if (view_->isColumnHidden(k)) continue;
            if (!footer_->text(k).isEmpty()) break;
            room += need[static_cast<size_t>(k)];
        }
        if (want > room) need[static_cast<size_t>(c)] += want - room;
    }
    int total = 0;
    for (int w : need) total += w;
    return total;
}

void ResultGridWidget::fitColumns() {
    // A column is never narrower than its widest text. When the columns do not fit at the
    // window's font, the grid's font gets smaller (down to three quarters) before the grid
    // scrolls sideways; a wider grid shares the spare room out in proportion.
    // Until the grid's font is set here it follows the window's, which may have changed since
    // the grid was made (the platform's font arrives when the window is shown); measuring with
    // a font other than the one drawn would clip the columns.
    if (!view_->testAttribute(Qt::WA_SetFont)) baseFont_ = view_->font();
    const int avail = view_->viewport()->width();
    std::vector<int> need(ResultColumnCount, 0);
    int total = 0;
    // Smaller in whole pixels: a fractional size is measured at one size and drawn at another
    // by a hinting font engine, which clips the text the measure said would fit.
    QFont font = baseFont_;
    const int base = QFontInfo(baseFont_).pixelSize();
    for (int px = base;; --px) {
        font.setPixelSize(px);
        total = needsFor(font, need);
        if (total <= avail || px - 1 < base * 3 / 4) break;
    }
    if (total == 0) return;
    if (view_->font() != font) {
        view_->setFont(font);
        view_->horizontalHeader()->setFont(font);
        footer_->setFont(font);
        view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    }
    const int width = std::max(avail, total);
    int given = 0, lastShown = -1;
    for (int c = 0; c < ResultColumnCount; ++c) {
        if (view_->isColumnHidden(c)) continue;
        const int w = static_cast<int>(static_cast<long long>(need[static_cast<size_t>(c)]) * width / total);
        view_->horizontalHeader()->resizeSection(c, w);
        given += w;
        lastShown = c;
    }
    if (lastShown >= 0)  // the rounding remainder to the last column
        view_->horizontalHeader()->resizeSection(lastShown, view_->horizontalHeader()->sectionSize(lastShown) + width - given);
    footer_->update();
}

void ResultGridWidget::updateFooters() {
    const auto& summary = results_.summary;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const bool rows = model_->rowCount() > 0;
    // Without rows (an engine that stopped, an emptied result) every footer is empty.
    auto text = [rows](const std::optional<std::string>& t) { return rows && t ? QString::fromStdString(*t) : QString(); };
    footer_->setText(C_DO, rows ? QStringLiteral("Skupaj") : QString(), Qt::AlignCenter);
    const QString days = rows ? QString::number(model_->daysSum(), 'f', 0) : QString();
    footer_->setText(C_DNI, days, Qt::AlignCenter);
    // printed with thousands separators, as the days of the rows are
    results_.globStDni = rows ? formatAmount(model_->daysSum(), 0) : std::string();
    footer_->setText(C_REAL, text(summary.GlobObresti), right);
    footer_->setText(C_REVAL, text(summary.GlobRObresti), right);
    footer_->setText(C_PLACILA, text(summary.GlobPlacila), right);
    footer_->setText(C_SALDO, text(summary.GlobGlavnica), right);
    // an amount and its currency never part at the end of a line
    static const QRegularExpression amountCurrency(QStringLiteral("(\\d) ([A-Z]{3})\\b"));
    owed_->setText(text(summary.GlobDolg).replace(amountCurrency, QStringLiteral("\\1\u00A0\\2")));
    const QString incomplete = rows ? QString::fromStdString(results_.incomplete) : QString();
    incomplete_->setText(incomplete);
    incomplete_->setVisible(!incomplete.isEmpty());
    fitColumns();
}

void ResultGridWidget::hideHint() {
    hintTimer_.stop();
    if (hintRow_ >= 0) QToolTip::hideText();
    hintRow_ = -1;
    hintText_.clear();
}

void ResultGridWidget::mouseAt(const QPoint& pos) {
    const QModelIndex index = view_->indexAt(pos);
    if (!index.isValid()) {
        hideHint();
        return;
    }
    if (index.row() == hintRow_) return;
    hideHint();
    hintRow_ = index.row();
    const QString note = model_->row(index.row()).opomba.trimmed();
    if (note.isEmpty()) return;
    hintText_ = note;
    QToolTip::showText(view_->viewport()->mapToGlobal(pos), note, view_->viewport());
    hintTimer_.start();
}

bool ResultGridWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseMove) mouseAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave) hideHint();
        else if (event->type() == QEvent::Resize) fitColumns();
        else if (event->type() == QEvent::ToolTip) return true;  // the note hint is ours
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orv::calc
