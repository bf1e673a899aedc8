// A date field of a form: the date editor with its calendar and today buttons, checked when it
// is left, and the texts of a date as the fields and grid cells show and check them.
#pragma once

// Qt's headers first: moc reads the standard library's <concepts> only after them
#include <QString>
#include <QWidget>

#include "core/Clock.h"
#include "core/Date.h"
#include "ui/DateEditWidget.h"

#include <functional>
#include <optional>
#include <variant>

class QToolButton;

namespace orv::ui {

// A date cell or input: empty "Datum ne sme biti prazen!", not a date "Datum ni pravilen!".
std::variant<Date, QString> checkDateText(const QString& text);
QString dateText(std::optional<Date> d);  // dd.MM.yyyy, empty for none

// The program's clock as the today of a date editor.
std::function<QDate()> todayOf(const Clock& clock);

// A date without time, dd.MM.yyyy, typed, picked from its calendar or entered as today; the
// date is checked when the field is left and refused with the message of a date input.
class DateField final : public QWidget {
    Q_OBJECT
public:
    DateField(const char* name, const Clock& clock, std::optional<Date> value, QWidget* parent = nullptr);

    std::optional<Date> value() const { return value_; }
    void setValue(std::optional<Date> d);  // without the signals of an edit
    DateLineEdit* lineEdit() const { return edit_; }
    QToolButton* todayButton() const;
    QToolButton* calendarButton() const;
    void accept();

signals:
    void refused(const QString& text);
    void dateEdited(Date value);  // an accepted edit that changed the date

private:
    DateLineEdit* edit_;
    std::optional<Date> value_;
    bool accepting_ = false;
};

}  // namespace orv::ui
