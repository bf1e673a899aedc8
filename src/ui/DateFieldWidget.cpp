#include "ui/DateFieldWidget.h"

#include "ui/EnterAsTabWidget.h"

#include <QHBoxLayout>
#include <QStringList>
#include <QToolButton>

namespace orv::ui {

std::variant<Date, QString> checkDateText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("Datum ne sme biti prazen!");
    // d.m.yyyy with one or two digits; anything else, or a day that does not exist, is refused
    const QStringList parts = t.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[2].size() != 4) return QStringLiteral("Datum ni pravilen!");
    if (auto d = Date::parse(t.toStdString())) return *d;
    return QStringLiteral("Datum ni pravilen!");
}

QString dateText(std::optional<Date> d) { return d ? QString::fromStdString(d->toString()) : QString(); }

std::function<QDate()> todayOf(const Clock& clock) {
    return [&clock] {
        const Date t = clock.today();
        return QDate(t.year(), t.month(), t.day());
    };
}

DateField::DateField(const char* name, const Clock& clock, std::optional<Date> value, QWidget* parent)
    : QWidget(parent), edit_(new DateLineEdit(todayOf(clock), this)), value_(value) {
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
    connect(edit_, &DateLineEdit::datePicked, this, &DateField::accept);
    EnterAsTabFilter::installOn(edit_);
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

}  // namespace orv::ui
