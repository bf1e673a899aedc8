#include "app/ShranjenoPage.h"

#include "app/PagePartsWidget.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv::app {

using namespace parts;

ShranjenoPage::ShranjenoPage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabShranjeno"), parent) {
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageShranjeno"));
    auto* list = new QWidget(pages);
    list->setObjectName(QStringLiteral("TabShranjeniIzracuni"));
    saved_ = contentFrame("IzracuniGB", QString(), list);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(6, 6, 6, 6);
    listLayout->addWidget(saved_);
    pages->addTab(list, QStringLiteral("Shranjeni izračuni obresti  (izberite z dvojnim klikom)"));

    backup_ = button("BtBackup", QStringLiteral("Shrani podatke (varnostna kopija)"), this);
    restore_ = button("BtRestore", QStringLiteral("Obnovi podatke iz varnostne kopije"), this);
    backup_->setToolTip(backup_->text());
    restore_->setToolTip(restore_->text());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backup_);
    buttons->addWidget(restore_);
    buttons->addStretch(1);

    auto* frame = new QWidget(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    setFrame(frame);
}

}  // namespace orv::app
