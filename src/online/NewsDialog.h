// The news window TFOrvenaNovice: the groups and items of the news file in the tree MDrevo,
// expanded, the first node selected; a click on an item opens its link when it is a web or
// mail address, and says why not otherwise.
#pragma once

#include <QDialog>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;

namespace orv::ui {
class MessageService;
}

namespace orv::online {

class TFOrvenaNovice final : public QDialog {
    Q_OBJECT
public:
    TFOrvenaNovice(ui::MessageService& messages, QWidget* parent = nullptr);

    void LoadNews(const std::filesystem::path& file);
    std::string NewsLink(const QTreeWidgetItem* node) const;
    // A click on the tree: an item (level 1) opens its link; a group does nothing.
    void MDrevoDblClick();

    QTreeWidget* tree() const { return tree_; }
    // Opens a link with the platform's default action; tests put a recorder in its place.
    std::function<bool(const QUrl&)> openLink;

private:
    ui::MessageService& messages_;
    QTreeWidget* tree_;
};

}  // namespace orv::online
