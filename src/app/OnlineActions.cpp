#include "app/OnlineActions.h"
#include "platform/OpenExternal.h"
#include "app/HelpWindow.h"

#include "app/MainWindowWidget.h"
#include "app/ObrestneMerePage.h"
#include "online/Manual.h"
#include "online/News.h"
#include "online/NewsDialog.h"
#include "online/UpdateCheck.h"
#include "online/UpdateDialog.h"
#include "rates/RateRefresh.h"
#include "rates/RateTablesWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>

namespace orv::app {

OnlineActions::OnlineActions(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("OnlineActions"));
    AppContext& ctx = window_.context();
    openUrl = platform::openExternal;
    news_ = new online::TFOrvenaNovice(ctx.messages, &window_);
    news_->openLink = [this](const QUrl& url) { return openUrl && openUrl(url); };
    update_ = new online::TFPosodobi(&window_);
    ctx.showNews = [this] { AOrvenaNoviceExecute(); };
    ctx.showHelp = [this] { PomocClick(); };
    auto* f1 = new QShortcut(QKeySequence::HelpContents, &window_);
    connect(f1, &QShortcut::activated, this, &OnlineActions::helpForCurrentPage);
    if (ObrestneMerePage* page = window_.obrestneMerePage()) addHiddenUpdateControls(page->updateSettingsFrame());
}

void OnlineActions::AOrvenaNoviceExecute() {
    AppContext& ctx = window_.context();
    const auto path = ctx.state.sharedDir / online::NewsFileName;
    if (online::FileSizeOf(path) > 0) {
        news_->LoadNews(path);
        news_->exec();
    } else {
        ctx.messages.ShowInfo(QStringLiteral("OrvenaNovice.txt ne obstaja!\r\rNovice pridejo skupaj z obrestnimi merami s strežnika "
                                             "pisarne: prenese jih gumb \"Osveži obrestne mere prek interneta (HTTPS)\" na strani "
                                             "\"Obrestne mere\" v ") +
                              (ctx.state.sharedServer.empty() ? QStringLiteral("skupno mapo ") : QStringLiteral("mapo te delovne postaje ")) +
                              QString::fromStdString(dirText(ctx.state.sharedDir)) + QStringLiteral("."));
    }
}

void OnlineActions::openManual(const std::string& section) {
    AppContext& ctx = window_.context();
    const std::filesystem::path helpDir = ctx.env.places().helpDir;
    std::error_code ec;
    if (!std::filesystem::exists(online::manualFile(helpDir), ec)) {
        ctx.messages.ShowInfo(ui::utf8Text(online::manualMissingText(helpDir)));
        return;
    }
    // the program's own window: it needs no browser; the browser is one button away there
    if (!help_) {
        help_ = new HelpWindow(&window_);
        help_->openUrl = [this](const QUrl& u) { return openUrl ? openUrl(u) : false; };
    }
    help_->showSection(helpDir, section);
}

void OnlineActions::PomocClick() { openManual(online::ManualIndex); }

QString OnlineActions::currentPageName() const {
    QTabWidget* pages = window_.pageCont();
    QTabWidget* inner = pages->currentIndex() == 0 ? window_.pageIzracuni() : pages->currentIndex() == 2 ? window_.pageNastavitve() : nullptr;
    QWidget* page = inner ? inner->currentWidget() : pages->currentWidget();
    return page ? page->objectName() : QString();
}

void OnlineActions::helpForCurrentPage() { openManual(online::manualSectionFor(currentPageName().toStdString())); }

// The controls of the update check exist, as the settings page declares them, but stay hidden:
// no control offers the check to the user, and start-up does not run it.
void OnlineActions::addHiddenUpdateControls(QWidget* group) {
    if (!group) return;
    auto* box = new QWidget(group);
    box->setObjectName(QStringLiteral("PosodobitevPrograma"));
    check_ = new QPushButton(QStringLiteral("Preveri posodobitev programa na internetu"), box);
    check_->setObjectName(QStringLiteral("BtPosodobiZdaj"));
    auto* autoUpdate = new QCheckBox(QStringLiteral("Samodejno preverjaj posodobitev programa"), box);
    autoUpdate->setObjectName(QStringLiteral("AutoUpdate"));
    auto* interval = new QSpinBox(box);
    interval->setObjectName(QStringLiteral("UpdInterval"));
    interval->setMinimum(1);
    interval->setEnabled(false);
    connect(autoUpdate, &QCheckBox::toggled, interval, &QSpinBox::setEnabled);
    auto* l = new QGridLayout(box);
    l->addWidget(autoUpdate, 0, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Preveri posodobitev vsakih"), box), 1, 0);
    l->addWidget(interval, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("dni"), box), 1, 2);
    auto* datum = new QLabel(QStringLiteral("Zadnja posodobitev"), box);
    datum->setObjectName(QStringLiteral("DatumVerzije"));
    auto* preverjeno = new QLabel(QStringLiteral("Zadnjič preverjeno"), box);
    preverjeno->setObjectName(QStringLiteral("Preverjeno"));
    l->addWidget(datum, 2, 0);
    l->addWidget(preverjeno, 3, 0);
    l->addWidget(check_, 4, 0, 1, 3);
    box->setVisible(false);
    connect(check_, &QPushButton::clicked, this, &OnlineActions::BtPosodobiZdajClick);
}

void OnlineActions::BtPosodobiZdajClick() {
    AppContext& ctx = window_.context();
    ObrestneMerePage* page = window_.obrestneMerePage();
    rates::RateTablesWidget* rateTables = page ? page->rateTables() : nullptr;
    if (!rateTables) return;  // start-up has not opened the tables
    const std::filesystem::path settingsDir = ctx.env.places().settingsDir;
    online::UpdateCheckSetup setup;
    setup.sharedDir = ctx.state.sharedDir;
    setup.download = rates::loadDownloadSettings(settingsDir);
    if (setup.download.baseUrl.empty()) setup.download.baseUrl = ctx.state.downloadBaseUrl.toStdString();
    setup.debugMode = ctx.state.debugMode;
    setup.settings = online::loadUpdateSettings(settingsDir);
    online::UpdateCheck check(setup, rateTables->config(), ctx.clock, ctx.messages, *update_);
    check.endProgram = [this] { window_.close(); };
    check.CheckForUpdate(true);
}

}  // namespace orv::app
