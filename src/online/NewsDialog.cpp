#include "online/NewsDialog.h"

#include "ui/MessageService.h"
#include "online/News.h"

#include "platform/OpenExternal.h"
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orv::online {
namespace {
constexpr int LinkRole = Qt::UserRole + 1;
}

TFOrvenaNovice::TFOrvenaNovice(ui::MessageService& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), messages_(messages) {
    setObjectName(QStringLiteral("TFOrvenaNovice"));
    setWindowTitle(QStringLiteral("ORVENA SOFTWARE"));
    setFixedSize(531, 278);
    openLink = platform::openExternal;
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("MDrevo"));
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setMouseTracking(true);  // the entry under the mouse is highlighted
    tree_->setStyleSheet(QStringLiteral("QTreeWidget#MDrevo::item:hover { background: palette(highlight); color: palette(highlighted-text); }"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tree_);
    connect(tree_, &QTreeWidget::itemClicked, this, [this] { MDrevoDblClick(); });
}

void TFOrvenaNovice::LoadNews(const std::filesystem::path& file) {
    tree_->clear();
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon itemIcon = style()->standardIcon(QStyle::SP_FileLinkIcon);
    for (const NewsGroup& g : readNews(file)) {
        auto* group = new QTreeWidgetItem(tree_, {ui::utf8Text(g.title)});
        group->setIcon(0, groupIcon);
        for (const NewsItem& i : g.items) {
            auto* item = new QTreeWidgetItem(group, {ui::utf8Text(i.title)});
            item->setIcon(0, itemIcon);
            item->setData(0, LinkRole, ui::utf8Text(i.link));
        }
    }
    tree_->expandAll();
    if (tree_->topLevelItemCount() > 0) {
        tree_->setCurrentItem(tree_->topLevelItem(0));
        tree_->scrollToItem(tree_->topLevelItem(0));
    }
}

std::string TFOrvenaNovice::NewsLink(const QTreeWidgetItem* node) const {
    if (!node || !node->parent()) return {};
    return node->data(0, LinkRole).toString().toStdString();
}

void TFOrvenaNovice::MDrevoDblClick() {
    const QTreeWidgetItem* node = tree_->currentItem();
    if (!node || !node->parent()) return;
    const std::string link = NewsLink(node);
    if (!isOpenableNewsLink(link)) {
        messages_.ShowInfo(ui::utf8Text(refusedLinkText(link)));
        return;
    }
    if (openLink) openLink(QUrl(QString::fromStdString(link).trimmed()));
}

}  // namespace orv::online
