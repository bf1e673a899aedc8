#include "ui/DateEditWidget.h"

#include "ui/SlovenianLocale.h"

#include <QAction>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace orv::ui {

namespace {

// A small calendar sheet; with a dot for the button that enters today.
QIcon sheetIcon(bool today) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 60, 60));
    if (today) {
        p.fillRect(6, 8, 4, 4, QColor(60, 60, 60));
    } else {
        for (int y = 8; y <= 12; y += 2)
            for (int x = 3; x <= 12; x += 3) p.fillRect(x, y, 1, 1, QColor(60, 60, 60));
    }
    return QIcon(pm);
}

}  // namespace

DateLineEdit::DateLineEdit(std::function<QDate()> today, QWidget* parent) : QLineEdit(parent), todayOf_(std::move(today)) {
    setAlignment(Qt::AlignCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9. ]{0,12}")), this));
    calendar_ = addAction(sheetIcon(false), QLineEdit::TrailingPosition);
    calendar_->setObjectName(QStringLiteral("Koledar"));
    calendar_->setToolTip(QStringLiteral("Izberi datum na koledarju (Alt+Dol)"));
    today_ = addAction(sheetIcon(true), QLineEdit::TrailingPosition);
    today_->setObjectName(QStringLiteral("Danes"));
    today_->setToolTip(QStringLiteral("Današnji datum"));
    connect(calendar_, &QAction::triggered, this, &DateLineEdit::showCalendar);
    connect(today_, &QAction::triggered, this, [this] { pick(todayOf_()); });
    setMinimumWidth(dateWidth());
}

QDate DateLineEdit::date() const {
    const QStringList parts = text().trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3) return {};
    return QDate(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
}

QToolButton* DateLineEdit::todayButton() const {
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->defaultAction() == today_) return b;
    return nullptr;
}

QToolButton* DateLineEdit::calendarButton() const {
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->defaultAction() == calendar_) return b;
    return nullptr;
}

int DateLineEdit::dateWidth() const {
    // the text with room to spare for the cursor, the frame, and the two buttons in it
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000"));
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return text + 2 * (icon + 8) + 16;
}

QSize DateLineEdit::sizeHint() const { return {dateWidth() + 8, QLineEdit::sizeHint().height()}; }

QSize DateLineEdit::minimumSizeHint() const { return {dateWidth(), QLineEdit::minimumSizeHint().height()}; }

void DateLineEdit::keyPressEvent(QKeyEvent* event) {
    // Alt+Down or F4 opens the calendar from the keyboard, as a drop-down list opens.
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || event->key() == Qt::Key_F4) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateLineEdit::showCalendar() {
    if (popup_) return;
    // A popup child of the field: the focus that goes to it stays within the field, so a grid
    // keeps its cell editor open.
    popup_ = new QCalendarWidget(this);
    popup_->setObjectName(QStringLiteral("KoledarPopup"));
    popup_->setWindowFlags(Qt::Popup);
    popup_->setAttribute(Qt::WA_DeleteOnClose);
    popup_->setLocale(slovenianLocale());
    popup_->setFirstDayOfWeek(Qt::Monday);
    popup_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    popup_->setGridVisible(true);
    const QDate shown = date().isValid() ? date() : todayOf_();
    popup_->setSelectedDate(shown);
    connect(popup_, &QCalendarWidget::activated, this, [this](const QDate& d) { pick(d); });
    connect(popup_, &QCalendarWidget::clicked, this, [this](const QDate& d) { pick(d); });
    connect(popup_, &QObject::destroyed, this, [this] { popup_ = nullptr; });
    popup_->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        if (at.y() + popup_->height() > area.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
    }
    popup_->move(at);
    popup_->show();
    popup_->setFocus();
}

void DateLineEdit::pick(const QDate& d) {
    if (popup_) popup_->close();
    setText(d.toString(QString::fromLatin1(DateDisplayFormat)));
    setFocus();
    emit datePicked();
}

}  // namespace orv::ui
