#include "calc/InputFieldsWidget.h"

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

QIcon todayIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 60, 60));
    p.fillRect(6, 8, 4, 4, QColor(60, 60, 60));
    return QIcon(pm);
}

void EnterAsTab::install(QWidget* field) {
    static EnterAsTab* filter = new EnterAsTab(qApp);
    field->installEventFilter(filter);
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view() && combo->view()->isVisible()) return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(w, &tab);
    return true;
}

NumberEdit::NumberEdit(const char* name, std::function<Checked(const QString&)> check, std::function<QString(double)> format, double value,
                       QWidget* parent)
    : QLineEdit(parent), check_(std::move(check)), format_(std::move(format)), value_(value) {
    setObjectName(QString::fromLatin1(name));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+ 0-9.,]*")), this));
    setText(format_(value_));
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000,00")) + 16);
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::accept);
    EnterAsTab::install(this);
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

DateField::DateField(const char* name, const Clock& clock, std::optional<Date> value, QWidget* parent)
    : QWidget(parent), clock_(clock), edit_(new QLineEdit(this)), today_(new QToolButton(this)), value_(value) {
    setObjectName(QString::fromLatin1(name));
    edit_->setObjectName(QString::fromLatin1(name) + QStringLiteral("Edit"));
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9. ]{0,12}")), edit_));
    edit_->setText(dateText(value));
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    edit_->setMaximumWidth(edit_->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
    today_->setObjectName(QString::fromLatin1(name) + QStringLiteral("Danes"));
    today_->setText(QStringLiteral("Danes"));
    today_->setIcon(todayIcon());
    today_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    today_->setToolTip(QStringLiteral("Danes"));
    today_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(edit_, 1);
    layout->addWidget(today_);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    connect(edit_, &QLineEdit::editingFinished, this, &DateField::accept);
    connect(today_, &QToolButton::clicked, this, [this] { enter(clock_.today()); });
    EnterAsTab::install(edit_);
}

void DateField::setValue(std::optional<Date> d) {
    value_ = d;
    edit_->setText(dateText(d));
}

void DateField::enter(Date d) {
    edit_->setText(dateText(d));
    accept();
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
#include <QRadioButton>
#include <QVBoxLayout>

namespace orv::calc {

QGroupBox* radioGroup(const char* name, const QString& title, const QStringList& options, int checked, QButtonGroup** group,
                      QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* g = new QButtonGroup(box);
    g->setObjectName(QString::fromLatin1(name) + QStringLiteral("Group"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 2, 8, 4);
    layout->setSpacing(2);
    for (int i = 0; i < options.size(); ++i) {
        auto* rb = new QRadioButton(options[i], box);
        rb->setObjectName(QString::fromLatin1(name) + QString::number(i));
        rb->setChecked(i == checked);
        g->addButton(rb, i);
        layout->addWidget(rb);
        EnterAsTab::install(rb);
    }
    *group = g;
    return box;
}

}  // namespace orv::calc
