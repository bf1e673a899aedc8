#include "calc/InputFieldsWidget.h"

#include "core/Amount.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace orv::calc {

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

NumberEdit::NumberEdit(const char* name, std::function<Checked(const QString&)> check, std::function<QString(double)> format, double value,
                       QWidget* parent)
    : AmountLineEdit(parent), check_(std::move(check)), format_(std::move(format)), value_(value) {
    setObjectName(QString::fromLatin1(name));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(format_(value_));
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000,00")) + 16);
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::accept);
    ui::EnterAsTabFilter::installOn(this);
}

void NumberEdit::setValue(double v) {
    value_ = v;
    setText(format_(v));
}

void NumberEdit::accept() {
    if (accepting_ || text() == format_(value_)) return;
    accepting_ = true;
    const Checked c = check_(text());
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

std::function<QDate()> todayOf(const Clock& clock) {
    return [&clock] {
        const Date t = clock.today();
        return QDate(t.year(), t.month(), t.day());
    };
}

DateField::DateField(const char* name, const Clock& clock, std::optional<Date> value, QWidget* parent)
    : QWidget(parent), edit_(new ui::DateLineEdit(todayOf(clock), this)), value_(value) {
    setObjectName(QString::fromLatin1(name));
    edit_->setObjectName(QString::fromLatin1(name) + QStringLiteral("Edit"));
    edit_->setText(dateText(value));
    edit_->setMaximumWidth(edit_->dateWidth() + 24);
    if (QToolButton* today = edit_->todayButton()) today->setObjectName(QString::fromLatin1(name) + QStringLiteral("Danes"));
    if (QToolButton* calendar = edit_->calendarButton()) calendar->setObjectName(QString::fromLatin1(name) + QStringLiteral("Koledar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_, 1);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(edit_, &QLineEdit::editingFinished, this, &DateField::accept);
    connect(edit_, &ui::DateLineEdit::datePicked, this, &DateField::accept);
    ui::EnterAsTabFilter::installOn(edit_);
}

QToolButton* DateField::todayButton() const { return edit_->todayButton(); }

QToolButton* DateField::calendarButton() const { return edit_->calendarButton(); }

void DateField::setValue(std::optional<Date> d) {
    value_ = d;
    edit_->setText(dateText(d));
}

void DateField::accept() {
    if (accepting_ || edit_->text() == dateText(value_)) return;
    accepting_ = true;
    const auto c = checkDateText(edit_->text());
    if (const auto* refusal = std::get_if<QString>(&c)) {
        edit_->setText(dateText(value_));
        emit refused(*refusal);
    } else {
        const Date d = std::get<Date>(c);
        const bool changed = !value_ || *value_ != d;
        value_ = d;
        edit_->setText(dateText(d));
        if (changed) emit dateEdited(d);
    }
    accepting_ = false;
}

}  // namespace orv::calc

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orv::calc {

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

QHBoxLayout* buttonRow(QWidget* partner, std::initializer_list<QWidget*> withPartner, std::initializer_list<QWidget*> others,
                       QWidget* parent) {
    // Set outright: a row inside a grid whose two spacings differ would otherwise get none.
    const int spacing = parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent);
    auto* row = new QHBoxLayout;
    row->setSpacing(std::max(spacing, 6));
    row->addWidget(label(QStringLiteral("Partner"), partner, parent));
    row->addWidget(partner, 1);
    for (QWidget* w : withPartner) row->addWidget(w);
    row->addSpacing(2 * std::max(spacing, 6));
    for (QWidget* w : others) row->addWidget(w);
    return row;
}

QGroupBox* radioGroup(const char* name, const QString& title, const QStringList& options, int checked, QButtonGroup** group,
                      QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* g = new QButtonGroup(box);
    g->setObjectName(QString::fromLatin1(name) + QStringLiteral("Group"));
    auto* layout = new QVBoxLayout(box);
    // compact: the choices of both tabs stand beside the inputs in the window's default size
    layout->setContentsMargins(8, 2, 8, 4);
    layout->setSpacing(2);
    for (int i = 0; i < options.size(); ++i) {
        auto* rb = new QRadioButton(options[i], box);
        rb->setObjectName(QString::fromLatin1(name) + QString::number(i));
        rb->setChecked(i == checked);
        g->addButton(rb, i);
        layout->addWidget(rb);
        ui::EnterAsTabFilter::installOn(rb);
    }
    *group = g;
    return box;
}

}  // namespace orv::calc
