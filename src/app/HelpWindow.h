// The user manual in the program's own window: the pages of Help/ with their links, back and
// forward, the table of contents, search in the page, and "Odpri v brskalniku" for the system's
// browser. Needs no browser, so F1 and "> Pomoč" always show something.
#pragma once

#include <QDialog>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace orv::app {

class HelpWindow final : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows `page` ("partnerji.html#uvoz") of the manual in `helpDir`, raised and active.
    void showSection(const std::filesystem::path& helpDir, const std::string& page);
    // Finds the next place of the search text in the page, from the top again at its end;
    // false when the page does not hold it.
    bool findNext();

    QTextBrowser* browser() const { return browser_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* inBrowserButton() const { return inBrowser_; }

    // Opens an address in the system's browser or mail program (links out of the manual and
    // "Odpri v brskalniku"); the window's owner sets it.
    std::function<bool(const QUrl&)> openUrl;

private:
    void followLink(const QUrl& url);

    std::filesystem::path helpDir_;
    QTextBrowser* browser_;
    QLineEdit* search_;
    QPushButton *back_, *forward_, *home_, *find_, *inBrowser_;
};

}  // namespace orv::app
