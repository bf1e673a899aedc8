#include "ui/PagePartsWidget.h"

#include "ui/EnterAsTabWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QStyle>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::ui::parts {

QLineEdit* amountEdit(const char* name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(100);
    return e;
}

QComboBox* comboBox(const char* name, const QStringList& items, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

QCheckBox* checkBox(const char* name, const QString& text, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QPushButton* button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QGroupBox* groupBox(const char* name, const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

QGroupBox* radioGroup(const char* name, const QString& title, const QStringList& options, int checked, QWidget* parent,
                      QButtonGroup** group, int columns) {
    auto* box = groupBox(name, title, parent);
    auto* buttons = new QButtonGroup(box);
    buttons->setObjectName(QLatin1String(name) + QLatin1String("Group"));
    auto* grid = new QGridLayout(box);
    // compact: the choices of a form stand beside its inputs in the window's default size
    grid->setContentsMargins(8, 2, 8, 4);
    grid->setVerticalSpacing(2);
    const int rows = (static_cast<int>(options.size()) + columns - 1) / columns;
    for (int i = 0; i < options.size(); ++i) {
        auto* r = new QRadioButton(options[i], box);
        r->setObjectName(QLatin1String(name) + QString::number(i));
        r->setChecked(i == checked);
        buttons->addButton(r, i);
        grid->addWidget(r, i % rows, i / rows);
        EnterAsTabFilter::installOn(r);
    }
    if (group) *group = buttons;
    return box;
}

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

QHBoxLayout* buttonRow(QWidget* partner, std::initializer_list<QWidget*> withPartner, std::initializer_list<QWidget*> others,
                       QWidget* parent) {
    // Set outright: a row inside a grid whose two spacings differ would otherwise get none.
    const int spacing = std::max(parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent), 6);
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addWidget(label(QStringLiteral("Partner"), partner, parent));
    row->addWidget(partner, 1);
    for (QWidget* w : withPartner) row->addWidget(w);
    row->addSpacing(2 * spacing);
    for (QWidget* w : others) row->addWidget(w);
    return row;
}

QGroupBox* contentFrame(const char* name, const QString& title, QWidget* parent) {
    auto* g = groupBox(name, title, parent);
    g->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    g->setMinimumHeight(120);
    return g;
}

}  // namespace orv::ui::parts
