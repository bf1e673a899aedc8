#include "ui/NumberEditWidget.h"

#include "core/Amount.h"
#include "ui/EnterAsTabWidget.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace orv::ui {

AmountLineEdit::AmountLineEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+ 0-9.,]*")), this));
    connect(this, &QLineEdit::textEdited, this, &AmountLineEdit::regroup);
}

void AmountLineEdit::keyPressEvent(QKeyEvent* event) {
    if (grouping_ && event->text() == QLatin1String(".")) {
        QString rest = text();
        if (hasSelectedText()) rest.remove(selectionStart(), selectedText().size());
        // Where the thousands are grouped already (or on the keypad), a dot means the decimals.
        if (!rest.contains(QLatin1Char(',')) && (rest.contains(QLatin1Char('.')) || (event->modifiers() & Qt::KeypadModifier)) && !ownDots_) {
            insert(QStringLiteral(","));
            regroup(text());
            return;
        }
        if (!rest.contains(QLatin1Char(','))) ownDots_ = true;
    }
    QLineEdit::keyPressEvent(event);
}

void AmountLineEdit::regroup(const QString& typed) {
    const QString before = last_;
    last_ = typed;
    if (!typed.contains(QLatin1Char('.'))) ownDots_ = false;
    // one key at a time: a paste or a whole new text is read as it is when accepted
    if (!grouping_ || ownDots_ || typed.size() > before.size() + 1) return;
    const std::string utf8 = typed.toStdString();  // only ASCII passes the validator
    const GroupedText g = regroupWhileTyping(utf8, static_cast<size_t>(cursorPosition()));
    const QString grouped = QString::fromStdString(g.text);
    if (grouped == typed) return;
    setText(grouped);
    setCursorPosition(static_cast<int>(g.cursor));
    last_ = grouped;
}

NumberEdit::NumberEdit(const char* name, std::function<CheckedNumber(const QString&)> check, std::function<QString(double)> format, double value,
                       QWidget* parent)
    : AmountLineEdit(parent), check_(std::move(check)), format_(std::move(format)), value_(value) {
    setObjectName(QString::fromLatin1(name));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(format_(value_));
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000,00")) + 16);
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::accept);
    EnterAsTabFilter::installOn(this);
}

void NumberEdit::setValue(double v) {
    value_ = v;
    setText(format_(v));
}

void NumberEdit::accept() {
    if (accepting_ || text() == format_(value_)) return;
    accepting_ = true;
    const CheckedNumber c = check_(text());
    if (const auto* refusal = std::get_if<QString>(&c)) {
        setText(format_(value_));  // the field keeps its value before the message takes the focus
        emit refused(*refusal);
    } else {
        const double v = std::get<double>(c);
        const bool changed = v != value_;
        value_ = v;
        setText(format_(v));
        if (changed) emit valueEdited(v);
    }
    accepting_ = false;
}

}  // namespace orv::ui
