// The small editors of the interest tabs: a number field that checks and formats what was
// typed when it is accepted, a date field with a button for today, and Enter acting as Tab.
#pragma once

#include "ui/DateEditWidget.h"
#include "ui/EnterAsTabWidget.h"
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

// A line edit for an amount that groups the thousands while it is typed (1234567 shows as
// 1.234.567). A dot typed where the thousands are already grouped is the decimal comma; a
// dot typed before that groups thousands as the user types them, and the text stays as typed
// until it is accepted. Pasted text is read when it is accepted.
class AmountLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountLineEdit(QWidget* parent = nullptr);
    void setGroupingWhileTyping(bool on) { grouping_ = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void regroup(const QString& text);

    bool grouping_ = true;
    bool ownDots_ = false;  // the user typed a dot of the integer part in this edit
    QString last_;
};

// A number typed in Slovenian form. An edited text is checked when it is accepted (Enter, Tab,
// leaving the field): a refusal restores the previous value and is reported through refused();
// an accepted value is shown formatted again.
class NumberEdit final : public AmountLineEdit {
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

// A date without time, dd.MM.yyyy, typed, picked from its calendar or entered as today; the
// date is checked when the field is left and refused with the message of a date input.
class DateField final : public QWidget {
    Q_OBJECT
public:
    DateField(const char* name, const Clock& clock, std::optional<Date> value, QWidget* parent = nullptr);

    std::optional<Date> value() const { return value_; }
    void setValue(std::optional<Date> d);  // without the signals of an edit
    ui::DateLineEdit* lineEdit() const { return edit_; }
    QToolButton* todayButton() const;
    QToolButton* calendarButton() const;
    void accept();

signals:
    void refused(const QString& text);
    void dateEdited(Date value);  // an accepted edit that changed the date

private:
    ui::DateLineEdit* edit_;
    std::optional<Date> value_;
    bool accepting_ = false;
};

// The program's clock as the today of a date editor.
std::function<QDate()> todayOf(const Clock& clock);

}  // namespace orv::calc

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
#include <QStringList>

#include <initializer_list>

namespace orv::calc {

// A label whose mnemonic and click go to buddy.
QLabel* label(const QString& text, QWidget* buddy, QWidget* parent);

// The row of a tab under its inputs: "Partner", the partner box taking the spare width, the
// buttons that belong to the box, then, a little apart, the other buttons; the platform's
// spacing between all of them.
QHBoxLayout* buttonRow(QWidget* partner, std::initializer_list<QWidget*> withPartner, std::initializer_list<QWidget*> others,
                       QWidget* parent);

// A titled group of radio buttons named <name>0, <name>1, ...; the group's id is the index.
QGroupBox* radioGroup(const char* name, const QString& title, const QStringList& options, int checked, QButtonGroup** group,
                      QWidget* parent);

}  // namespace orv::calc
