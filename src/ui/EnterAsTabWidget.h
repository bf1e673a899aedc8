// In single-line fields of the main window the Enter key acts as Tab: it moves the focus to
// the next control. Installed once on the application; fields of other windows keep Enter.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace orv::ui {

class EnterAsTabFilter final : public QObject {
    Q_OBJECT
public:
    EnterAsTabFilter(QWidget* window, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
};

// Whether a widget is a single-line field (line edit, spin box, date edit, editable combo box).
bool isSingleLineField(const QWidget* w);

}  // namespace orv::ui
