// The header bar of the main window: the version label and the links "> ORVENA SOFTWARE"
// (cxLabel2) and "> Pomoč" (Pomoc). It stands in for the title bar, whose clicks the window
// manager keeps to itself: a right click on it rolls the window up or down.
#pragma once

#include <QFrame>
#include <QLabel>


namespace orv::app {

class LinkLabel final : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, const QString& objectName, QWidget* parent);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class HeaderWidget final : public QFrame {
    Q_OBJECT
public:
    explicit HeaderWidget(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return version_; }
    LinkLabel* newsLink() const { return news_; }
    LinkLabel* helpLink() const { return help_; }

signals:
    void rightClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* version_;
    LinkLabel* news_;
    LinkLabel* help_;
};

}  // namespace orv::app
