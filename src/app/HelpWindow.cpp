#include "app/HelpWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

namespace orv::app {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Pomoč - Orvena-Rudivud"));
    setModal(false);
    resize(820, 640);

    auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        return b;
    };
    back_ = button("HelpNazaj", QStringLiteral("< Nazaj"), QStringLiteral("Prejšnja stran"));
    forward_ = button("HelpNaprej", QStringLiteral("Naprej >"), QStringLiteral("Naslednja stran"));
    home_ = button("HelpKazalo", QStringLiteral("Kazalo"), QStringLiteral("Kazalo priročnika"));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("HelpIsci"));
    search_->setPlaceholderText(QStringLiteral("Išči na strani"));
    search_->setClearButtonEnabled(true);
    find_ = button("HelpNajdi", QStringLiteral("Najdi"), QStringLiteral("Naslednje mesto besedila na strani"));
    inBrowser_ = button("HelpBrskalnik", QStringLiteral("Odpri v brskalniku"), QStringLiteral("Ta stran priročnika v spletnem brskalniku"));

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // every link goes through followLink: pages of the manual here, the rest to the system
    browser_->setOpenLinks(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home_);
    bar->addSpacing(12);
    bar->addWidget(search_, 1);
    bar->addWidget(find_);
    bar->addSpacing(12);
    bar->addWidget(inBrowser_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);

    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(home_, &QPushButton::clicked, this, [this] { browser_->setSource(QUrl::fromLocalFile(QString::fromStdString((helpDir_ / "index.html").string()))); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(find_, &QPushButton::clicked, this, [this] { findNext(); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(inBrowser_, &QPushButton::clicked, this, [this] {
        if (openUrl) openUrl(browser_->source());
    });
    back_->setEnabled(false);
    forward_->setEnabled(false);
}

void HelpWindow::showSection(const std::filesystem::path& helpDir, const std::string& page) {
    helpDir_ = helpDir;
    const size_t hash = page.find('#');
    QUrl url = QUrl::fromLocalFile(QString::fromStdString((helpDir / page.substr(0, hash)).string()));
    if (hash != std::string::npos) url.setFragment(QString::fromStdString(page.substr(hash + 1)));
    browser_->setSource(url);
    if (url.hasFragment()) browser_->scrollToAnchor(url.fragment());
    show();
    raise();
    activateWindow();
}

void HelpWindow::followLink(const QUrl& url) {
    const QUrl target = browser_->source().resolved(url);
    if (target.isLocalFile() || target.scheme().isEmpty()) {
        browser_->setSource(target);
        if (target.hasFragment()) browser_->scrollToAnchor(target.fragment());
    } else if (openUrl) {
        openUrl(target);
    }
}

bool HelpWindow::findNext() {
    const QString text = search_->text();
    if (text.isEmpty()) return false;
    if (browser_->find(text)) return true;
    // from the top again
    QTextCursor top = browser_->textCursor();
    top.movePosition(QTextCursor::Start);
    browser_->setTextCursor(top);
    return browser_->find(text);
}

}  // namespace orv::app
