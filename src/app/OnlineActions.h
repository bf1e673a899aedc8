// The links of the header bar and the update check in the window: "> ORVENA SOFTWARE"
// (cxLabel2Click → AOrvenaNoviceExecute: the news window TFOrvenaNovice), "> Pomoč" (PomocClick:
// the user manual in the program's help window), F1 (the manual at the section of the page in front), and
// the update check (BtPosodobiZdajClick → CheckForUpdate with the dialog TFPosodobi) behind the
// hidden controls of the group " Nastavitve za samodejno posodabljanje ".
#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace orv::online {
class TFOrvenaNovice;
class TFPosodobi;
}  // namespace orv::online

namespace orv::app {

class MainWindow;

class OnlineActions final : public QObject {
    Q_OBJECT
public:
    // Creates the news window and the update dialog and plugs the header links and F1 in.
    explicit OnlineActions(MainWindow& window);

    void AOrvenaNoviceExecute();
    void PomocClick();
    // F1: the manual at the section of the page in front.
    void helpForCurrentPage();
    // The object name of the page in front ("TabZamudne", "TabPartnerji", ...).
    QString currentPageName() const;
    void BtPosodobiZdajClick();

    online::TFOrvenaNovice* newsWindow() const { return news_; }
    // The manual's window, once F1 or "> Pomoč" opened it.
    class HelpWindow* helpWindow() const { return help_; }
    online::TFPosodobi* updateDialog() const { return update_; }
    QPushButton* checkButton() const { return check_; }

    // Opens a URL in the system's browser or mail program; tests put a recorder in its place.
    std::function<bool(const QUrl&)> openUrl;

private:
    void addHiddenUpdateControls(QWidget* group);
    void openManual(const std::string& section);

    MainWindow& window_;
    online::TFOrvenaNovice* news_;
    online::TFPosodobi* update_;
    QPushButton* check_ = nullptr;
    class HelpWindow* help_ = nullptr;
};

}  // namespace orv::app
