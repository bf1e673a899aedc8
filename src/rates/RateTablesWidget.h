// The rate tables on the page "O našem podjetju  I  Obrestne mere": LbOsvezeno, the refresh
// button Button1 and PageObrMere with the ZOM, TOM and R grids; it also runs the online
// refresh (AWebUpdateExecute) with its progress dialog, the transfer off the UI thread.
#pragma once

#include "rates/HttpDownload.h"
#include "rates/OfficialSource.h"
#include "rates/PxWebSettings.h"
#include "rates/PasswordVault.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QLabel;
class QPushButton;
class QTabWidget;

// Forward declarations only: the store's headers are not for moc.
namespace orv {
class Clock;
class Date;
}
namespace orv::store {
class Database;
class DataSet;
}
namespace orv::ui {
class MessageService;
}
namespace orv::grid {
class DataSetGridWidget;
}

namespace orv::rates {

class ConfigRecord;
class RateRefresh;
class RefreshSettingsWidget;
struct EcbFetch;
struct OfficialFetch;
struct TransferOutcome;
class WebUpdateDialog;

struct RateTablesOptions {
    DownloadSettings download;                                   // loadDownloadSettings(ProgramDir)
    std::filesystem::path keyFile = PasswordVault::defaultKeyFile();
    PxWebSettings surs = defaultPxWebSettings(SursSection);       // loadPxWebSettings(ProgramDir, "SURS")
    PxWebSettings bsi = defaultPxWebSettings(BsiSection);         // loadPxWebSettings(ProgramDir, "BSI")
    std::filesystem::path serverFilesDir;  // tables on a server: this workstation's folder for the news and version files
};

class RateTablesWidget final : public QWidget {
    Q_OBJECT
public:
    // shared: MrezaObresti (ROBREST, ZOBREST, TOM); work: LocalObresti (Config).
    RateTablesWidget(store::Database& shared, store::Database& work, ui::MessageService& messages, const Clock& clock, RateTablesOptions options,
                     QWidget* parent = nullptr);
    ~RateTablesWidget() override;

    // The group " Nastavitve za samodejno posodabljanje ", bound to the same Config record.
    RefreshSettingsWidget* createSettingsWidget(QWidget* parent);

    // Button1 / the action AWebUpdate: starts the refresh; returns at once, refreshFinished follows.
    void AWebUpdateExecute();
    bool refreshRunning() const { return worker_.joinable(); }
    // BtZomEcb: fetches the ECB's series at `url` (off the UI thread, progress in the dialog),
    // derives the half-years ZOBREST lacks and asks, listing them marked as derived, before
    // adding them; rows already there are never changed. Returns at once, zomFromEcbFinished follows.
    void ZomFromEcb(const QString& url);
    // BtTomSurs / BtArhivBsi: fetches the publisher's table (off the UI thread), plans the months
    // the tables lack and asks, listing them with their source and derived ones marked, before
    // adding them in one transaction. Returns at once, officialRatesFinished follows.
    void RatesFromPublisher(OfficialSource source);
    // FormShow: with stale rates and AutoRefresh the refresh, otherwise "Obrestne mere osvežite ročno!".
    void runStartupCheck(const std::optional<Date>& ratesValidUntil);

    QLabel* lastRefreshedLabel() const { return lbOsvezeno_; }
    QPushButton* refreshButton() const { return button1_; }
    QTabWidget* pages() const { return pageObrMere_; }
    grid::DataSetGridWidget* grid(int page) const;
    WebUpdateDialog* progressDialog() const { return dialog_; }
    ConfigRecord& config() { return *config_; }

    // PageObrMereChange: the page that becomes active re-reads its table (R: nothing).
    void PageObrMereChange(int index);

signals:
    // The rate tables are closed from here until refreshFinished: nothing may read them.
    void refreshStarted();
    void refreshFinished(bool replaced);
    void zomFromEcbFinished(bool added);
    void officialRatesFinished(bool added);

private:
    void build();
    void finishRefresh(const TransferOutcome& outcome);
    void finishZomFromEcb(const EcbFetch& fetched);
    void finishOfficialRates(OfficialSource source, const OfficialFetch& fetched);
    void setRefreshButtonsEnabled(bool on);
    void markRefreshedNow();  // Config.Osvezeno and the label, after rows were added
    // What the ECB and the publishers' buttons share: the proxy's password checked, a download
    // folder of its own, the buttons off, then work off the UI thread; the function work returns
    // runs on the UI thread when it is done. False when it did not start (the user was told).
    using DownloadWork = std::function<std::function<void()>(const std::filesystem::path& dir, const ProxySettings& proxy,
                                                              DownloadObserver* observer)>;
    bool startDownload(DownloadWork work);

    store::Database& shared_;
    ui::MessageService& messages_;
    const Clock& clock_;
    RateTablesOptions options_;
    PasswordVault vault_;
    std::unique_ptr<ConfigRecord> config_;
    std::unique_ptr<store::DataSet> zobrest_, tom_, robrest_;
    std::unique_ptr<RateRefresh> refresh_;
    QLabel* lbOsvezeno_ = nullptr;
    QPushButton* button1_ = nullptr;
    QTabWidget* pageObrMere_ = nullptr;
    grid::DataSetGridWidget* grids_[3] = {nullptr, nullptr, nullptr};
    WebUpdateDialog* dialog_ = nullptr;
    RefreshSettingsWidget* settings_ = nullptr;
    std::thread worker_;
};

}  // namespace orv::rates
