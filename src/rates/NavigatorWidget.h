// A small navigator bar over a data set: the buttons the rate grids, the settings and the
// partner register use, each with its hint (the rate tables' hints unless others are given).
#pragma once

#include <QWidget>

#include <map>
#include <vector>

class QToolButton;

namespace orv::rates {

enum class NavButton { First, Prior, Next, Last, Insert, Delete, Post, Cancel, Refresh };

class NavigatorWidget final : public QWidget {
    Q_OBJECT
public:
    NavigatorWidget(const QString& objectName, const std::vector<NavButton>& buttons, QWidget* parent = nullptr,
                    const std::map<NavButton, QString>& hints = {});
    QToolButton* button(NavButton b) const;
    static QString hint(NavButton b);

signals:
    void clicked(orv::rates::NavButton button);

private:
    std::map<NavButton, QToolButton*> buttons_;
};

}  // namespace orv::rates
