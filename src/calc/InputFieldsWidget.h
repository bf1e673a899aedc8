// The small editors of the interest tabs: a number field that checks and formats what was
// typed when it is accepted, a date field with a button for today, and Enter acting as Tab.
#pragma once

#include "calc/CalcFront.h"
#include "core/Clock.h"

#include <QLineEdit>
#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>

class QIcon;
class QToolButton;

namespace orv::calc {

// A small calendar picture for the buttons that enter today's date.
QIcon todayIcon();

// Enter (without modifiers) moves the focus on as Tab does; an open list of a combo box keeps it.
class EnterAsTab final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void install(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A number typed in Slovenian form. An edited text is checked when it is accepted (Enter, Tab,
// leaving the field): a refusal restores the previous value and is reported through refused();
// an accepted value is shown formatted again.
class NumberEdit final : public QLineEdit {
    Q_OBJECT
public:
    NumberEdit(const char* name, std::function<Checked(const QString&)> check, std::function<QString(double)> format, double value,
               QWidget* parent = nullptr);

    double value() const { return value_; }
    // Sets the value without the signals of an edit.
    void setValue(double v);
    // Checks the text now, as leaving the field would.
    void accept();

signals:
    void refused(const QString& text);
    void valueEdited(double value);  // an accepted edit that changed the value

private:
    std::function<Checked(const QString&)> check_;
    std::function<QString(double)> format_;
    double value_ = 0;
    bool accepting_ = false;
};

// A date without time, dd.MM.yyyy, with a button that enters today's date.
class DateField final : public QWidget {
    Q_OBJECT
public:
    DateField(const char* name, const Clock& clock, std::optional<Date> value, QWidget* parent = nullptr);

    std::optional<Date> value() const { return value_; }
    void setValue(std::optional<Date> d);  // without the signals of an edit
    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* todayButton() const { return today_; }
    void accept();

signals:
    void refused(const QString& text);
    void dateEdited(Date value);  // an accepted edit that changed the date

private:
    void enter(Date d);

    const Clock& clock_;
    QLineEdit* edit_;
    QToolButton* today_;
    std::optional<Date> value_;
    bool accepting_ = false;
};

}  // namespace orv::calc

class QButtonGroup;
class QGroupBox;
#include <QStringList>

namespace orv::calc {

// A titled group of radio buttons named <name>0, <name>1, ...; the group's id is the index.
QGroupBox* radioGroup(const char* name, const QString& title, const QStringList& options, int checked, QButtonGroup** group,
                      QWidget* parent);

}  // namespace orv::calc
