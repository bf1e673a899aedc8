#include "ui/PagePartsWidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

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

QGroupBox* radioGroup(const char* name, const QString& title, const QStringList& options, int checked, QWidget* parent, int columns) {
    auto* g = groupBox(name, title, parent);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    auto* buttons = new QButtonGroup(g);
    buttons->setObjectName(QLatin1String(name) + QLatin1String("Buttons"));
    const int rows = (static_cast<int>(options.size()) + columns - 1) / columns;
    for (int i = 0; i < options.size(); ++i) {
        auto* r = new QRadioButton(options[i], g);
        buttons->addButton(r, i);
        grid->addWidget(r, i % rows, i / rows);
        if (i == checked) r->setChecked(true);
    }
    return g;
}

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

QGroupBox* contentFrame(const char* name, const QString& title, QWidget* parent) {
    auto* g = groupBox(name, title, parent);
    g->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    g->setMinimumHeight(120);
    return g;
}

}  // namespace orv::ui::parts
