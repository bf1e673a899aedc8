// The footer of a grid: a row of texts (sums, counts) that stand under the columns of a table
// view and follow them as they are resized or scrolled.
#pragma once

#include <QString>
#include <QWidget>

#include <map>

class QTableView;

namespace orv::ui {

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

}  // namespace orv::ui
