#include "ui/EnterAsTabWidget.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace orv::ui {

bool isSingleLineField(const QWidget* w) {
    if (!w) return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

EnterAsTabFilter::EnterAsTabFilter(QWidget* window, QObject* parent) : QObject(parent), window_(window), wholeWindow_(window != nullptr) {}

void EnterAsTabFilter::installOn(QWidget* control) {
    static EnterAsTabFilter* filter = new EnterAsTabFilter(nullptr, qApp);
    control->installEventFilter(filter);
}

bool EnterAsTabFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~(Qt::KeypadModifier)) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!wholeWindow_) {
        // One control of its own: Tab goes to it, as if the user had pressed Tab there.
        if (!w) return false;
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view() && combo->view()->isVisible()) return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(w, &tab);
        return true;
    }
    if (!window_) return false;
    if (!w || w->window() != window_) return false;
    // A line edit inside a spin box or combo box: the field is its owner.
    QWidget* field = w;
    if (auto* owner = w->parentWidget(); owner && qobject_cast<QLineEdit*>(w) && isSingleLineField(owner)) field = owner;
    if (!isSingleLineField(field)) return false;
    // A cell editor of a grid: the grid itself decides where Enter goes (the next cell).
    for (QWidget* p = field->parentWidget(); p && p != window_; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p)) return false;
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->view() && combo->view()->isVisible()) return false;
    // Tab to the window, not to the field: a date field would take Tab to its next section.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(window_, &tab);
    return true;
}

}  // namespace orv::ui
