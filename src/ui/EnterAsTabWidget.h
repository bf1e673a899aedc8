// The Enter key acting as Tab: it moves the focus to the next control. Installed once on the
// application for the single-line fields of the main window (fields of other windows keep
// Enter), and on single controls of any kind that a form wants to behave so (a check box, a
// closed combo box, a radio button).
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace orv::ui {

class EnterAsTabFilter final : public QObject {
    Q_OBJECT
public:
    EnterAsTabFilter(QWidget* window, QObject* parent);
    // Enter on this control moves the focus on as Tab does; an open list of a combo box keeps it.
    static void installOn(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    bool wholeWindow_;  // the single-line fields of window_; otherwise the controls it was installed on
};

// Whether a widget is a single-line field (line edit, spin box, date edit, editable combo box).
bool isSingleLineField(const QWidget* w);

}  // namespace orv::ui
