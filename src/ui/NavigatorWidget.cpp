#include "ui/NavigatorWidget.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace orv::ui {
namespace {

const char* objectSuffix(NavButton b) {
    switch (b) {
        case NavButton::First: return "First";
        case NavButton::Prior: return "Prior";
        case NavButton::Next: return "Next";
        case NavButton::Last: return "Last";
        case NavButton::Insert: return "Insert";
        case NavButton::Delete: return "Delete";
        case NavButton::Post: return "Post";
        case NavButton::Cancel: return "Cancel";
        case NavButton::Refresh: return "Refresh";
    }
    return "";
}

QString glyph(NavButton b) {
    switch (b) {
        case NavButton::First: return QStringLiteral("|◀");
        case NavButton::Prior: return QStringLiteral("◀");
        case NavButton::Next: return QStringLiteral("▶");
        case NavButton::Last: return QStringLiteral("▶|");
        case NavButton::Insert: return QStringLiteral("+");
        case NavButton::Delete: return QStringLiteral("−");
        case NavButton::Post: return QStringLiteral("✓");
        case NavButton::Cancel: return QStringLiteral("✕");
        case NavButton::Refresh: return QStringLiteral("↻");
    }
    return {};
}

QString commonHint(NavButton b) {
    switch (b) {
        case NavButton::Post: return QStringLiteral("Shrani spremembe");
        case NavButton::Cancel: return QStringLiteral("Prekliči spremembe");
        case NavButton::Refresh: return QStringLiteral("Osveži");
        default: return {};
    }
}

}  // namespace

NavigatorWidget::NavigatorWidget(const QString& objectName, const std::vector<NavButton>& buttons, QWidget* parent,
                                 const std::map<NavButton, QString>& hints)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (NavButton b : buttons) {
        auto* btn = new QToolButton(this);
        btn->setObjectName(objectName + QLatin1String(objectSuffix(b)));
        btn->setText(glyph(b));
        const auto given = hints.find(b);
        btn->setToolTip(given != hints.end() ? given->second : commonHint(b));
        btn->setAutoRaise(true);
        btn->setFocusPolicy(Qt::NoFocus);
        connect(btn, &QToolButton::clicked, this, [this, b] { emit clicked(b); });
        layout->addWidget(btn);
        buttons_[b] = btn;
    }
    layout->addStretch(1);
}

QToolButton* NavigatorWidget::button(NavButton b) const {
    const auto it = buttons_.find(b);
    return it == buttons_.end() ? nullptr : it->second;
}

}  // namespace orv::ui
