#include "app/DebugDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::app {

DebugWindow::DebugWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DebugForma"));
    setWindowTitle(QStringLiteral("Debug"));
    setModal(false);
    resize(760, 480);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    model_ = new DebugTableModel(this);
    grid_ = new QTableView(tabs);
    grid_->setObjectName(QStringLiteral("ZamDebugGrid"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setStretchLastSection(true);
    memo_ = new QPlainTextEdit(tabs);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    tabs->addTab(grid_, QStringLiteral("QZobRob"));
    tabs->addTab(memo_, QStringLiteral("Query"));

    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    refresh->setObjectName(QStringLiteral("Button1"));
    connect(refresh, &QPushButton::clicked, this, &DebugWindow::Button1Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(refresh);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
}

void DebugWindow::Button1Click() {
    DebugTable table = feed_ ? feed_() : DebugTable{};
    memo_->setPlainText(table.queryText);
    model_->setTable(std::move(table));
    grid_->resizeColumnsToContents();
}

}  // namespace orv::app
