// A page control with its tabs on the left and their captions written horizontally.
#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace orv::app {

class SideTabBar final : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};

class SideTabWidget final : public QTabWidget {
    Q_OBJECT
public:
    explicit SideTabWidget(QWidget* parent = nullptr);
};

}  // namespace orv::app
