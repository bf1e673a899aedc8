// Parts of the grids of the interest tabs: a footer row whose texts stand under the columns
// of a table view, and a navigator, a row of small buttons that carry their hints.
#pragma once

#include <QString>
#include <QWidget>

#include <map>

class QTableView;
class QToolButton;

namespace orv::calc {

// A footer text wider than its column reaches to the left over the columns that have none.
class GridFooterWidget final : public QWidget {
    Q_OBJECT
public:
    GridFooterWidget(QTableView* view, QWidget* parent = nullptr);

    void setText(int column, const QString& text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
    void clearTexts();
    QString text(int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Cell {
        QString text;
        Qt::Alignment alignment;
    };
    QTableView* view_;
    std::map<int, Cell> cells_;
};

class NavigatorWidget final : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Post, Cancel, Refresh };

    explicit NavigatorWidget(const QString& name, QWidget* parent = nullptr);
    // Adds a button with its hint (the tool tip).
    QToolButton* addButton(Button b, const QString& hint);
    QToolButton* button(Button b) const;

signals:
    void clicked(int button);

private:
    std::map<int, QToolButton*> buttons_;
};

}  // namespace orv::calc
