// The news file read through inih into groups and items, and the news window on the offscreen
// platform: real files in a temporary directory.
#include "TempDir.h"
#include "Peers.h"
#include "platform/IniFile.h"
#include "online/News.h"
#include "online/NewsDialog.h"

#include <QApplication>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace orv::online;
using orv::test::RecordingMessages;
using orv::test::TempDir;

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "online_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

const std::string kLongLink = "https://www.orvena.si/novice/" + std::string(300, 'a') + "?vir=program";

fs::path writeNews(const TempDir& dir, const std::string& text) {
    const fs::path p = dir / NewsFileName;
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

const std::string kTwoGroups =
    "[Novosti programa]\r\n"
    "Različica 4.7: nov izpis=https://www.orvena.si/47\r\n"
    "Obrestne mere 2026=http://www.orvena.si/om\r\n"
    "Dolga povezava=" + kLongLink + "\r\n"
    "; opomba\r\n"
    "[Stik]\r\n"
    "Pišite nam=mailto:info@orvena.si\r\n"
    "Lokalni program=file:///usr/bin/xterm\r\n"
    "Druga stran=https://www.orvena.si/stik ; komentar\r\n";

TEST(NewsFile, TwoSectionsOfThreeKeysInFileOrderWithColonsAndLongLinks) {
    TempDir dir;
    const auto groups = readNews(writeNews(dir, kTwoGroups));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].title, "Novosti programa");
    ASSERT_EQ(groups[0].items.size(), 3u);
    EXPECT_EQ(groups[0].items[0].title, "Različica 4.7: nov izpis");
    EXPECT_EQ(groups[0].items[0].link, "https://www.orvena.si/47");
    EXPECT_EQ(groups[0].items[1].title, "Obrestne mere 2026");
    EXPECT_EQ(groups[0].items[2].link, kLongLink);
    EXPECT_EQ(groups[1].title, "Stik");
    ASSERT_EQ(groups[1].items.size(), 3u);
    EXPECT_EQ(groups[1].items[0].title, "Pišite nam");
    EXPECT_EQ(groups[1].items[2].link, "https://www.orvena.si/stik");
}

TEST(NewsFile, CodePage1250TextAndKeysWithoutRegardToCase) {
    const orv::platform::IniFile ini = orv::platform::IniFile::parse("[ORVENA OBRESTI]\nfileage=123\n[Novice]\n\x8Akoda=http://x.si/\n");
    EXPECT_EQ(ini.value("Orvena Obresti", "FileAge"), "123");
    ASSERT_NE(ini.section("novice"), nullptr);
    EXPECT_EQ(ini.section("novice")->entries.at(0).key, "Škoda");
}

TEST(NewsFile, SizeOfAMissingOrEmptyFileIsZero) {
    TempDir dir;
    EXPECT_EQ(FileSizeOf(dir / NewsFileName), 0u);
    EXPECT_EQ(FileSizeOf(writeNews(dir, "")), 0u);
    EXPECT_EQ(FileSizeOf(writeNews(dir, "[A]\n")), 4u);
}

TEST(NewsFile, OnlyWebAndMailLinksAreFollowed) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://www.orvena.si/", true}, {"HTTP://orvena.si", true}, {"mailto:info@orvena.si", true},
        {"file:///etc/passwd", false},    {"/usr/bin/xterm", false},  {"C:\\Windows\\calc.exe", false},
        {"javascript:alert(1)", false},   {"smb://server/x", false},  {"https:", false},
        {"", false},
    };
    for (const auto& [link, open] : cases) EXPECT_EQ(isOpenableNewsLink(link), open) << link;
}

TEST(NewsWindow, ShowsExpandedGroupsWithTheFirstSelectedAndRefusesALocalLink) {
    app();
    TempDir dir;
    RecordingMessages messages;
    TFOrvenaNovice window(messages);
    std::vector<QUrl> opened;
    window.openLink = [&](const QUrl& u) {
        opened.push_back(u);
        return true;
    };
    window.LoadNews(writeNews(dir, kTwoGroups));
    QTreeWidget* tree = window.tree();
    EXPECT_EQ(window.objectName(), "TFOrvenaNovice");
    EXPECT_EQ(window.windowTitle(), "ORVENA SOFTWARE");
    EXPECT_EQ(window.size(), QSize(531, 278));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(tree->topLevelItem(i)->isExpanded());
        EXPECT_EQ(tree->topLevelItem(i)->childCount(), 3);
    }
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));

    window.MDrevoDblClick();  // a group: nothing
    EXPECT_TRUE(opened.empty());
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    window.MDrevoDblClick();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), "mailto:info@orvena.si");
    tree->setCurrentItem(tree->topLevelItem(1)->child(1));
    window.MDrevoDblClick();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(messages.last(), refusedLinkText("file:///usr/bin/xterm"));
}

}  // namespace
