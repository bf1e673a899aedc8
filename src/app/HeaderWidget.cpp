#include "app/HeaderWidget.h"

#include "app/Startup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orv::app {

LinkLabel::LinkLabel(const QString& text, const QString& objectName, QWidget* parent) : QLabel(text, parent) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

HeaderWidget::HeaderWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("HeaderBar"));
    setAutoFillBackground(true);
    setFixedHeight(58);
    setStyleSheet(QStringLiteral("#HeaderBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0d3b66, stop:1 #1d6fa5); }"
                                 "#HeaderBar QLabel { color: white; background: transparent; }"
                                 "#HeaderBar QLabel#cxLabel2, #HeaderBar QLabel#Pomoc { color: #ffe08a; }"));

    version_ = new QLabel(versionText(), this);
    version_->setObjectName(QStringLiteral("LbVerzija"));
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(24);
    version_->setFont(f);

    news_ = new LinkLabel(QStringLiteral("> ORVENA SOFTWARE"), QStringLiteral("cxLabel2"), this);
    help_ = new LinkLabel(QStringLiteral("> Pomoč"), QStringLiteral("Pomoc"), this);
    QFont lf(QStringLiteral("Arial"));
    lf.setBold(true);
    lf.setPixelSize(12);
    news_->setFont(lf);
    help_->setFont(lf);

    auto* links = new QVBoxLayout;
    links->setSpacing(2);
    links->addWidget(news_, 0, Qt::AlignRight);
    links->addWidget(help_, 0, Qt::AlignRight);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 6, 14, 6);
    layout->addWidget(version_, 1, Qt::AlignVCenter);
    layout->addLayout(links);
}

void HeaderWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit rightClicked();
        return;
    }
    QFrame::mousePressEvent(event);
}

}  // namespace orv::app
