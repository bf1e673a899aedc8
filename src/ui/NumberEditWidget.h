// The number fields of the pages: an amount that groups its thousands while it is typed, and a
// number that is checked and formatted again when it is accepted.
#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>
#include <variant>

namespace orv::ui {

// The refusal of an edited number, or its accepted value.
using CheckedNumber = std::variant<double, QString>;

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
    NumberEdit(const char* name, std::function<CheckedNumber(const QString&)> check, std::function<QString(double)> format, double value,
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
    std::function<CheckedNumber(const QString&)> check_;
    std::function<QString(double)> format_;
    double value_ = 0;
    bool accepting_ = false;
};

}  // namespace orv::ui
