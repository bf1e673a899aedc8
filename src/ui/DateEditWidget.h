// The one editor of a date in the window: typed as dd.mm.yyyy, picked from a calendar that
// opens from the field, or entered as today with a button. The two buttons sit inside the
// field's frame beside the text and never over it; the field is wide enough for a whole date
// besides them. Form fields (DateField) and the date cells of the grids use it alike.
#pragma once

#include <QDate>
#include <QLineEdit>

#include <functional>

class QAction;
class QCalendarWidget;
class QToolButton;

namespace orv::ui {

class DateLineEdit final : public QLineEdit {
    Q_OBJECT
public:
    // today gives the date of the today button (the program's clock).
    explicit DateLineEdit(std::function<QDate()> today, QWidget* parent = nullptr);

    // The date of the text, invalid when the text is none.
    QDate date() const;

    QAction* todayAction() const { return today_; }
    QAction* calendarAction() const { return calendar_; }
    QToolButton* todayButton() const;
    QToolButton* calendarButton() const;
    // The calendar while it is open, else null.
    QCalendarWidget* calendarPopup() const { return popup_; }

    void showCalendar();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width a whole date and the two buttons need.
    int dateWidth() const;

signals:
    // The user entered a date with a button or the calendar (the text holds it).
    void datePicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(const QDate& d);

    std::function<QDate()> todayOf_;
    QAction* calendar_;
    QAction* today_;
    QCalendarWidget* popup_ = nullptr;
};

}  // namespace orv::ui
