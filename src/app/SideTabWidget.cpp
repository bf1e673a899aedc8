#include "app/SideTabWidget.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace orv::app {

QSize SideTabBar::tabSizeHint(int index) const {
    const QSize s = QTabBar::tabSizeHint(index);  // rotated: width and height swapped
    // measured in bold: the current tab's caption is drawn bold
    QFont bold = font();
    bold.setBold(true);
    const int textWidth = QFontMetrics(bold).horizontalAdvance(tabText(index));
    return QSize(std::max(textWidth + 24, 88), std::max(s.width() / 2, 44));
}

void SideTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        painter.drawControl(QStyle::CE_TabBarTabShape, opt);
        painter.save();
        const QRect r = tabRect(i);
        opt.shape = QTabBar::RoundedNorth;
        opt.rect = r;
        QFont f = font();
        f.setBold(i == currentIndex());
        painter.setFont(f);
        painter.drawText(r.adjusted(12, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, tabText(i));
        painter.restore();
    }
}

SideTabWidget::SideTabWidget(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new SideTabBar(this));
    setTabPosition(QTabWidget::West);
}

}  // namespace orv::app
