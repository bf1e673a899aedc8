// The debug window DebugWindow (debug mode only): the page "QZobRob" with the read-only grid
// ZamDebugGrid and the page "Query" with Memo1; "Refresh" reads the feed again.
#pragma once

#include "app/DebugTableModel.h"

#include <QDialog>

class QPlainTextEdit;
class QTableView;

namespace orv::app {

class DebugWindow final : public QDialog {
    Q_OBJECT
public:
    explicit DebugWindow(QWidget* parent = nullptr);

    void setFeed(DebugFeed feed) { feed_ = std::move(feed); }
    // Button1Click: reads the feed again and shows what produced it.
    void Button1Click();

    DebugTableModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }
    QPlainTextEdit* memo() const { return memo_; }

private:
    DebugFeed feed_;
    DebugTableModel* model_;
    QTableView* grid_;
    QPlainTextEdit* memo_;
};

}  // namespace orv::app
