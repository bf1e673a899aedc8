// The main window (object name Form1): the header bar, the page control PageCont with its pages, start-up
// (InitApplication), the first showing (FormShow) and shutdown (FormDestroy).
#pragma once

// Qt first: moc reads these headers and stumbles over <compare> seen before any Qt header.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/AppContext.h"
#include "calc/CalcFront.h"
#include "app/PrintInterestCommand.h"

class QCheckBox;
namespace orv::calc {
class CalcFront;
}

#include <functional>

class QLabel;
class QTabWidget;

namespace orv::app {

class AmortizacijaPage;
class HeaderWidget;
class IzpisiPage;
class OnlineActions;
class ObrestneMerePage;
class PartnerjiPage;
class ShranjenoPage;
class DebugWindow;

class MainWindow final : public QWidget {
    Q_OBJECT
public:
    MainWindow(const Clock& clock, const SettingsStore& settings, ui::MessageService& messages, AppEnvironment env, QWidget* parent = nullptr);
    ~MainWindow() override;  // runs FormDestroy

    AppContext& context() { return ctx_; }

    // The whole start-up, in order; errors of its database part are reported and recorded
    // in state.startFailed (the window then never shows and the application ends).
    void InitApplication();
    // Releases the semaphore and closes the shared, then the working database. Runs once.
    void FormDestroy();

    // Page changes
    void PageContChange(int index);
    void PageNastavitveChange(int index);
    void PageIzracuniChange(int index);

    // The check box ZamDebug of the default-interest tab (debug mode).
    void toggleDebugWindow();
    DebugWindow* debugForm() const;

    // The hint of a result row: shown at the mouse, hidden after Timer1's interval.
    void showGridHint(const QPoint& globalPos, const QString& text, QWidget* over);
    bool hintShown() const { return hintShown_; }
    void hideGridHint();
    QTimer* timer1() { return &timer1_; }

    // Roll-up: the first call rolls the window up to its header bar, the next rolls it down.
    void toggleRollUp();
    bool rolledUp() const { return rolledUp_; }

    HeaderWidget* header() const { return header_; }
    QTabWidget* pageCont() const { return pageCont_; }
    QTabWidget* pageIzracuni() const { return pageIzracuni_; }
    QTabWidget* pageNastavitve() const { return pageNastavitve_; }
    // The pages "Zamudne obresti" and "Pogodbene obresti": they hold the front's two tabs.
    QWidget* zamudnePage() const { return zamudne_; }
    QWidget* pogodbenePage() const { return pogodbene_; }
    AmortizacijaPage* amortizacijaPage() const { return amortizacija_; }
    ShranjenoPage* shranjenoPage() const { return shranjeno_; }
    ObrestneMerePage* obrestneMerePage() const { return obrestneMere_; }
    PartnerjiPage* partnerjiPage() const { return partnerji_; }
    IzpisiPage* izpisiPage() const { return izpisi_; }
    // News, the manual (the header links and F1) and the update check.
    OnlineActions* onlineActions() const { return online_; }
    // The two interest tabs' content, once start-up has opened the tables.
    calc::CalcFront* calcFront() const { return calcFront_; }
    PrintInterestCommand* printInterest() const { return printInterest_.get(); }
    // "Nastavi izpis" of either interest tab: the page "Izpisi" of the main tab "Nastavitve".
    void BtNastaviIzpiseClick();
    // "ZamDebug" of the default-interest tab; null until the front is in.
    QCheckBox* debugBox() const;

    // What ends the program when start-up failed; by default the event loop ends with code 1.
    std::function<void()> endApplication;

    void setVisible(bool visible) override;

signals:
    // The first showing has been handled (FormShow ran).
    void formShown();

private:
    void FormShow();
    void runFirstShowChecks();
    void createDebugWindow();
    void applyCaption();
    QList<class BasePage*> pages() const;
    void plugInCalculationFront();
    // The cursor into the amount of the interest tab shown (nothing on other pages).
    void focusCalcInput();

    AppContext ctx_;
    HeaderWidget* header_ = nullptr;
    QTabWidget* pageCont_ = nullptr;
    QTabWidget* pageIzracuni_ = nullptr;
    QTabWidget* pageNastavitve_ = nullptr;
    QWidget* zamudne_ = nullptr;
    QWidget* pogodbene_ = nullptr;
    AmortizacijaPage* amortizacija_ = nullptr;
    ShranjenoPage* shranjeno_ = nullptr;
    ObrestneMerePage* obrestneMere_ = nullptr;
    PartnerjiPage* partnerji_ = nullptr;
    IzpisiPage* izpisi_ = nullptr;
    OnlineActions* online_ = nullptr;
    QPointer<DebugWindow> debugForm_;
    calc::CalcResults calcResults_;
    calc::CalcFront* calcFront_ = nullptr;
    std::unique_ptr<PrintInterestCommand> printInterest_;
    QTimer timer1_;
    QString captionSuffix_;
    bool hintShown_ = false;
    bool rolledUp_ = false;
    bool shownOnce_ = false;
    bool destroyed_ = false;
};

}  // namespace orv::app
