// The one navigator bar of the program: a row of small buttons over a grid or a record (first,
// prior, next, last, insert, delete, post, cancel, refresh), each with the hint its page gives.
#pragma once

#include <QWidget>

#include <map>
#include <vector>

class QToolButton;

namespace orv::ui {

enum class NavButton { First, Prior, Next, Last, Insert, Delete, Post, Cancel, Refresh };

class NavigatorWidget final : public QWidget {
    Q_OBJECT
public:
    // The buttons in the order given; a button without a hint of its own gets the common one
    // ("Shrani spremembe", "Prekliči spremembe", "Osveži"), or none.
    NavigatorWidget(const QString& objectName, const std::vector<NavButton>& buttons, QWidget* parent = nullptr,
                    const std::map<NavButton, QString>& hints = {});
    QToolButton* button(NavButton b) const;

signals:
    void clicked(orv::ui::NavButton button);

private:
    std::map<NavButton, QToolButton*> buttons_;
};

}  // namespace orv::ui
