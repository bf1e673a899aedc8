#include "ui/GridFooterWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QTableView>
#include <QToolButton>

namespace orv::ui {

GridFooterWidget::GridFooterWidget(QTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto repaint = [this] { update(); };
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooterWidget::setText(int column, const QString& text, Qt::Alignment alignment) {
    cells_[column] = {text, alignment};
    update();
}

void GridFooterWidget::clearTexts() {
    for (auto& [c, cell] : cells_) cell.text.clear();
    update();
}

QString GridFooterWidget::text(int column) const {
    const auto it = cells_.find(column);
    return it == cells_.end() ? QString() : it->second.text;
}

QSize GridFooterWidget::sizeHint() const { return {100, fontMetrics().height() + 8}; }

void GridFooterWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window().color().darker(104));
    p.setPen(palette().mid().color());
    p.drawLine(0, 0, width(), 0);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const QHeaderView* header = view_->horizontalHeader();
    // The data area starts after the view's frame and its row indicator.
    const int offset = view_->frameWidth() + (view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0);
    for (const auto& [column, cell] : cells_) {
        if (cell.text.isEmpty() || header->isSectionHidden(column)) continue;
        QRect r(offset + header->sectionViewportPosition(column), 1, header->sectionSize(column), height() - 2);
        if (p.fontMetrics().horizontalAdvance(cell.text) + 9 > r.width()) {
            // A text wider than its column reaches to the left over columns without a footer.
            for (int k = column - 1; k >= 0; --k) {
                if (header->isSectionHidden(k)) continue;
                if (!text(k).isEmpty()) break;
                r.setLeft(offset + header->sectionViewportPosition(k));
            }
        }
        p.setPen(palette().mid().color());
        p.drawRect(r.adjusted(1, 1, -2, -1));
        p.setPen(palette().windowText().color());
        p.drawText(r.adjusted(4, 0, -5, 0), static_cast<int>(cell.alignment), p.fontMetrics().elidedText(cell.text, Qt::ElideLeft, r.width() - 8));
    }
}

}  // namespace orv::ui
