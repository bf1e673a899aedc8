// Backup and restore from the buttons of "Shranjeno", the news window, the manual and F1 in the
// running window over a real installation; another workstation is a real second process.
#include "AppFixture.h"
#include "Process.h"

#include "app/BackupActions.h"
#include "app/HelpWindow.h"
#include "app/OnlineActions.h"
#include "app/ShranjenoPage.h"
#include "online/NewsDialog.h"
#include "store/Backup.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace orv;
using namespace orv::apptest;

#include "FileBytes.h"

namespace {


class BackupNewsHelp : public ::testing::Test {
protected:
    void SetUp() override {
        form = &s.start(inst.environment());
        s.showAndSettle();
        page = form->shranjenoPage();
        page->endProgram = [this] { ++ended; };
        online = form->onlineActions();
        online->openUrl = [this](const QUrl& u) {
            opened.push_back(u.toString());
            return true;
        };
    }
    fs::path folder() const { return inst.programDir() / "Database" / "Varnostne Kopije"; }
    // Both backups through the button; the save dialog answers with chosen (or cancels).
    void backup(const fs::path& chosen = {}) {
        page->chooseBackupFile = [this, chosen](const QString& proposed) {
            proposedName = proposed;
            return QString::fromStdString(chosen.string());
        };
        page->backupButton()->click();
    }
    void restore(const fs::path& file, bool yes = true) {
        s.messages.messages.clear();  // what the backups before said
        page->chooseRestoreFile = [file] { return QString::fromStdString(file.string()); };
        s.messages.answers.push_back(yes ? ui::Answer::Yes : ui::Answer::No);
        page->restoreButton()->click();
    }
    QString lastText() const { return s.messages.messages.empty() ? QString() : s.messages.messages.back().text; }

    Installation inst;
    Started s;
    app::MainWindow* form = nullptr;
    app::ShranjenoPage* page = nullptr;
    app::OnlineActions* online = nullptr;
    int ended = 0;
    QString proposedName;
    std::vector<QString> opened;
};

TEST_F(BackupNewsHelp, BackupWritesBothFilesCopiesThemBesideTheChosenFileAndSaysWhereWithTheSizes) {
    backup(inst.root() / "usb" / "moja kopija.bkp");
    const fs::path working = test::firstFileStartingWith(folder(), "VKopijaDelovna ");
    const fs::path shared = test::firstFileStartingWith(folder(), "VKopijaSkupna ");
    ASSERT_FALSE(working.empty());
    ASSERT_FALSE(shared.empty());
    // a new name in the home folder, never the file just written (no overwrite question)
    EXPECT_EQ(proposedName, QDir(QDir::homePath()).filePath(QString::fromStdString(working.filename().string())));
    EXPECT_EQ(store::readBackupManifest(working).kind, store::DatabaseKind::Working);
    EXPECT_EQ(store::readBackupManifest(shared).tables.size(), store::tablesOf(store::DatabaseKind::Shared).size());
    // the folder of the chosen file does not exist: the copy fails and says so, the backups stay
    ASSERT_EQ(s.messages.messages.size(), 1u);
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("Kopije "))) << lastText().toStdString();
    EXPECT_NE(lastText().indexOf(QStringLiteral("Varnostna kopija je shranjena v ") + QString::fromStdString(app::dirText(folder()))), -1)
        << lastText().toStdString();

    fs::create_directories(inst.root() / "usb");
    backup(inst.root() / "usb" / "moja kopija.bkp");
    const fs::path copy = inst.root() / "usb" / "moja kopija.bkp";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(inst.root() / "usb" / test::firstFileStartingWith(folder(), "VKopijaSkupna ").filename()));
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("Varnostna kopija je shranjena v ") + QString::fromStdString(app::dirText(inst.root() / "usb"))))
        << lastText().toStdString();
    EXPECT_NE(lastText().indexOf(QStringLiteral("moja kopija.bkp (") + QString::fromStdString(app::fileSizeText(fs::file_size(copy))) + ")"), -1)
        << lastText().toStdString();
    // the next backup is offered in the folder used last
    backup();
    EXPECT_TRUE(proposedName.startsWith(QString::fromStdString((inst.root() / "usb").string()))) << proposedName.toStdString();
}

TEST(BackupSize, IsSaidInBytesKilobytesOrMegabytes) {
    EXPECT_EQ(app::fileSizeText(512), "512 B");
    EXPECT_EQ(app::fileSizeText(56 * 1024 + 100), "56 kB");
    EXPECT_EQ(app::fileSizeText(1258291), "1,2 MB");
}

TEST_F(BackupNewsHelp, SharedRestoreIsRefusedWhileAnotherWorkstationHasTheTablesThenGoesThrough) {
    backup();
    const fs::path archive = test::firstFileStartingWith(folder(), "VKopijaSkupna ");
    form->context().db.shared->insert("Partnerji", {{"KNaziv", "Po kopiji"}});
    const auto before = test::tableBytes(inst.sharedDir());
    {
        test::Process other({STORE_PEER, "open", inst.sharedDir().string(), "Izracuni"});
        ASSERT_EQ(other.readLine(), "ready");
        restore(archive);
        EXPECT_EQ(s.messages.messages.at(0).text,
                  QStringLiteral("P O Z O R !  Obstoječi podatki bodo izgubljeni! Ali res želite obnoviti podatke iz varnostne kopije?"));
        EXPECT_TRUE(lastText().startsWith(QStringLiteral("Skupni podatki niso uspešno obnovljeni"))) << lastText().toStdString();
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(test::tableBytes(inst.sharedDir()), before);
        // the window goes on with its tables open
        EXPECT_TRUE(form->context().db.table("Partnerji").active());
        EXPECT_TRUE(test::firstFileStartingWith(folder(), "VKopijaSkupna pred obnovo").empty());
        other.kill();
    }
    restore(archive);
    EXPECT_EQ(lastText(), QStringLiteral("Skupni podatki so uspešno obnovljeni")) << lastText().toStdString();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(test::firstFileStartingWith(folder(), "VKopijaSkupna pred obnovo").empty());
    auto db = store::Database::open(inst.sharedDir(), store::DatabaseKind::Shared);
    EXPECT_EQ(db->scalarInt("SELECT count(*) FROM Partnerji WHERE KNaziv = 'Po kopiji'"), 0);
}

TEST_F(BackupNewsHelp, AWorkingBackupIsRestoredIntoTheWorkingDatabaseWhateverItsFolderIsCalled) {
    backup();
    fs::create_directories(inst.root() / "VKopijaSkupna");
    const fs::path moved = inst.root() / "VKopijaSkupna" / test::firstFileStartingWith(folder(), "VKopijaDelovna ").filename();
    fs::copy_file(test::firstFileStartingWith(folder(), "VKopijaDelovna "), moved);
    const auto sharedBefore = test::tableBytes(inst.sharedDir());
    restore(moved, false);  // No: nothing happens
    EXPECT_EQ(ended, 0);
    restore(moved);
    EXPECT_EQ(lastText(), QStringLiteral("Delovni podatki so uspešno obnovljeni")) << lastText().toStdString();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(test::tableBytes(inst.sharedDir()), sharedBefore);
    // a renamed file is refused with its reason
    fs::copy_file(moved, inst.root() / "kopija.bkp");
    restore(inst.root() / "kopija.bkp");
    EXPECT_TRUE(lastText().contains(QStringLiteral("VKopijaDelovna"))) << lastText().toStdString();
    EXPECT_EQ(ended, 1);
}

TEST_F(BackupNewsHelp, NewsFromTheSharedDirectoryOrTheMessageWhenThereIsNone) {
    online->AOrvenaNoviceExecute();
    // where the news come from and how to get them
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("OrvenaNovice.txt ne obstaja!\r\rNovice pridejo skupaj z obrestnimi merami"))) << lastText().toStdString();
    EXPECT_TRUE(lastText().contains(QStringLiteral("Osveži obrestne mere prek interneta (HTTPS)")));
    EXPECT_TRUE(lastText().contains(QString::fromStdString(app::dirText(inst.sharedDir()))));
    std::ofstream(inst.sharedDir() / "OrvenaNovice.txt") << "[Novice]\nNova verzija=https://www.orvena.si/\n[Stik]\nPišite=mailto:a@b.si\n";
    int groups = -1;
    QTimer::singleShot(0, [&] {
        groups = online->newsWindow()->tree()->topLevelItemCount();
        online->newsWindow()->reject();
    });
    online->AOrvenaNoviceExecute();
    EXPECT_EQ(groups, 2);
}

TEST_F(BackupNewsHelp, HelpShowsTheManualInItsOwnWindowAndF1ItsSectionOfThePageInFront) {
    online->PomocClick();
    EXPECT_EQ(lastText().toStdString(), (inst.programDir() / "Help" / "index.html").string() + " ne obstaja !!");
    EXPECT_EQ(online->helpWindow(), nullptr);
    const fs::path help = inst.programDir() / "Help";
    fs::create_directories(help);
    std::ofstream(help / "index.html") << "<html><body><h1>Kazalo</h1><p>Glej <a href=\"shranjeno.html#kopije\">shranjeni izračuni</a> "
                                          "ali <a href=\"https://www.orvena.si/\">splet</a>.</p></body></html>";
    std::ofstream(help / "shranjeno.html") << "<html><body><h1>Shranjeno</h1><p>Varnostna kopija in obnova.</p>"
                                              "<a name=\"kopije\"></a><p>Kopije podatkov.</p></body></html>";
    std::ofstream(help / "partnerji.html") << "<html><body><h1>Partnerji</h1></body></html>";

    // without any browser: the program's own window
    online->PomocClick();
    app::HelpWindow* w = online->helpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->browser()->source().toLocalFile().endsWith(QStringLiteral("/Help/index.html"))) << w->browser()->source().toString().toStdString();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(w->browser()->toPlainText().contains(QStringLiteral("Kazalo")));

    // a link of the manual stays in the window, back returns; a web link goes to the system
    emit w->browser()->anchorClicked(QUrl(QStringLiteral("shranjeno.html#kopije")));
    EXPECT_TRUE(w->browser()->toPlainText().contains(QStringLiteral("Kopije podatkov")));
    EXPECT_TRUE(w->browser()->isBackwardAvailable());
    w->findChild<QPushButton*>(QStringLiteral("HelpNazaj"))->click();
    EXPECT_TRUE(w->browser()->source().toLocalFile().endsWith(QStringLiteral("/Help/index.html")));
    emit w->browser()->anchorClicked(QUrl(QStringLiteral("https://www.orvena.si/")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QStringLiteral("https://www.orvena.si/"));

    // search in the page, from the top again at its end
    w->searchField()->setText(QStringLiteral("splet"));
    EXPECT_TRUE(w->findNext());
    EXPECT_EQ(w->browser()->textCursor().selectedText(), QStringLiteral("splet"));
    EXPECT_TRUE(w->findNext());
    w->searchField()->setText(QStringLiteral("ni na strani"));
    EXPECT_FALSE(w->findNext());

    // F1: the section of the page in front; "Odpri v brskalniku" hands that page to the system
    form->pageCont()->setCurrentIndex(1);
    QTest::keyClick(form, Qt::Key_F1);
    EXPECT_TRUE(w->browser()->source().toLocalFile().endsWith(QStringLiteral("/Help/shranjeno.html"))) << w->browser()->source().toString().toStdString();
    form->pageCont()->setCurrentIndex(2);
    form->pageNastavitve()->setCurrentIndex(1);
    online->helpForCurrentPage();
    EXPECT_TRUE(w->browser()->source().toLocalFile().endsWith(QStringLiteral("/Help/partnerji.html")));
    w->inBrowserButton()->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[1].startsWith(QStringLiteral("file://")) && opened[1].endsWith(QStringLiteral("/Help/partnerji.html"))) << opened[1].toStdString();
}

TEST_F(BackupNewsHelp, TheUpdateControlsExistButStayHidden) {
    for (const char* name : {"BtPosodobiZdaj", "AutoUpdate", "UpdInterval", "DatumVerzije", "Preverjeno"}) {
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isVisibleTo(form)) << name;
    }
}

}  // namespace
