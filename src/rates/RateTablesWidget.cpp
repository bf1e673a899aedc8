#include "rates/RateTablesWidget.h"

#include "ui/MessageService.h"
#include "core/Clock.h"
#include "rates/ConfigRecord.h"
#include "rates/EcbZom.h"
#include "rates/OfficialFetch.h"
#include "rates/OfficialRows.h"
#include "rates/RateRefresh.h"
#include "store/DataSet.h"
#include "rates/RateEditRules.h"
#include "rates/RateGridWidget.h"
#include "rates/RateTexts.h"
#include "rates/RefreshSettingsWidget.h"
#include "rates/WebUpdateDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv::rates {

RateTablesWidget::RateTablesWidget(store::Database& shared, store::Database& work, ui::MessageService& messages, const Clock& clock,
                                   RateTablesOptions options, QWidget* parent)
    : QWidget(parent), shared_(shared), messages_(messages), clock_(clock), options_(std::move(options)), vault_(options_.keyFile) {
    config_ = std::make_unique<ConfigRecord>(work, vault_);
    build();
}

RateTablesWidget::~RateTablesWidget() {
    if (worker_.joinable()) worker_.join();
}

void RateTablesWidget::build() {
    setObjectName(QStringLiteral("ObrestneMere"));
    zobrest_ = std::make_unique<store::DataSet>(shared_, "ZOBREST");
    tom_ = std::make_unique<store::DataSet>(shared_, "TOM");
    robrest_ = std::make_unique<store::DataSet>(shared_, "ROBREST");
    attachRateRules(*zobrest_, messages_);  // TZobrestNewRecord, TZobrestBeforePost, TZobrestPostError
    attachRateRules(*tom_, messages_);      // TTomNewRecord, TTomBeforePost, TTomPostError
    for (auto* ds : {zobrest_.get(), tom_.get(), robrest_.get()}) ds->open();

    lbOsvezeno_ = new QLabel(QString::fromStdString(lastRefreshedText(config_->osvezeno())), this);
    lbOsvezeno_->setObjectName(QStringLiteral("LbOsvezeno"));
    button1_ = new QPushButton(QString::fromUtf8(text::RefreshButton), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    connect(button1_, &QPushButton::clicked, this, &RateTablesWidget::AWebUpdateExecute);

    pageObrMere_ = new QTabWidget(this);
    pageObrMere_->setObjectName(QStringLiteral("PageObrMere"));
    const char* tables[] = {"ZOBREST", "TOM", "ROBREST"};
    store::DataSet* sets[] = {zobrest_.get(), tom_.get(), robrest_.get()};
    const QString titles[] = {QStringLiteral("Zamudna obrestna mera (ZOM)"), QStringLiteral("Temeljna obrestna mera (TOM)"),
                              QStringLiteral("Revalorizacijska obrestna mera (R)")};
    for (int i = 0; i < 3; ++i) {
        grids_[i] = makeRateGrid(*sets[i], tables[i], messages_, clock_, pageObrMere_);
        pageObrMere_->addTab(grids_[i], titles[i]);
    }
    connect(pageObrMere_, &QTabWidget::currentChanged, this, &RateTablesWidget::PageObrMereChange);

    auto* top = new QHBoxLayout;
    top->addWidget(lbOsvezeno_, 1);
    top->addWidget(button1_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(pageObrMere_, 1);

    dialog_ = new WebUpdateDialog(this);

    refresh_ = std::make_unique<RateRefresh>(shared_, *config_, clock_, messages_, options_.download);
    refresh_->serverFilesDir = options_.serverFilesDir;
    refresh_->stopFollowing = [this] {
        for (auto* g : grids_) g->detach();
    };
    refresh_->resumeFollowing = [this] {
        for (auto* g : grids_) g->attach();
    };
    refresh_->refreshed = [this](const std::string& label) { lbOsvezeno_->setText(QString::fromStdString(label)); };
}

grid::DataSetGridWidget* RateTablesWidget::grid(int page) const { return page >= 0 && page < 3 ? grids_[page] : nullptr; }

RefreshSettingsWidget* RateTablesWidget::createSettingsWidget(QWidget* parent) {
    settings_ = new RefreshSettingsWidget(*config_, messages_, parent);
    settings_->ecbUrl()->setText(QString::fromStdString(options_.download.ecbUrl));
    connect(settings_, &RefreshSettingsWidget::zomFromEcbRequested, this, &RateTablesWidget::ZomFromEcb);
    connect(settings_, &RefreshSettingsWidget::officialRatesRequested, this, &RateTablesWidget::RatesFromPublisher);
    return settings_;
}

void RateTablesWidget::PageObrMereChange(int index) {
    if (index == 0 || index == 1) grids_[index]->reread();
}

void RateTablesWidget::AWebUpdateExecute() {
    if (worker_.joinable()) return;  // one refresh at a time
    const auto request = refresh_->begin();
    if (!request) return;
    button1_->setEnabled(false);
    emit refreshStarted();
    DownloadObserver* observer = &dialog_->observer();
    // Made here, on the thread that owns the shared database: the worker needs nothing of it.
    Transfer transfer = transferInto(shared_, refresh_->serverFilesDir);
    worker_ = std::thread([this, req = *request, observer, transfer = std::move(transfer)] {
        TransferOutcome outcome;
        try {
            outcome = transfer(req, observer);
        } catch (const std::exception& e) {
            outcome = {TransferOutcome::Kind::InstallFailed, text::RefreshErrorPrefix + std::string(e.what())};
        }
        QMetaObject::invokeMethod(this, [this, outcome] { finishRefresh(outcome); }, Qt::QueuedConnection);
    });
}

void RateTablesWidget::finishRefresh(const TransferOutcome& outcome) {
    if (worker_.joinable()) worker_.join();
    dialog_->okButton()->setEnabled(true);
    refresh_->finish(outcome);
    if (settings_) settings_->load();
    button1_->setEnabled(true);
    emit refreshFinished(outcome.succeeded());
}

bool RateTablesWidget::startDownload(DownloadWork work) {
    if (worker_.joinable()) return false;  // one refresh at a time
    const ProxySettings proxy = config_->proxy();
    if (resolveProxy(proxy).user && !config_->password()) {
        messages_.ShowInfo(ui::utf8Text(std::string(text::RefreshErrorPrefix) + text::PasswordUnreadable));
        return false;
    }
    std::string error;
    const auto made = makeDownloadDirectoryFor(shared_, error);
    if (!made) {
        messages_.showError(ui::utf8Text(error));
        return false;
    }
    const std::filesystem::path dir = *made;
    setRefreshButtonsEnabled(false);
    DownloadObserver* observer = &dialog_->observer();
    worker_ = std::thread([this, work = std::move(work), proxy, dir, observer] {
        std::function<void()> finish = work(dir, proxy, observer);
        removeDownloadDirectory(dir);
        QMetaObject::invokeMethod(this, std::move(finish), Qt::QueuedConnection);
    });
    return true;
}

void RateTablesWidget::ZomFromEcb(const QString& url) {
    DownloadSettings settings = options_.download;
    settings.ecbUrl = url.trimmed().toStdString();
    startDownload([this, settings](const std::filesystem::path& dir, const ProxySettings& proxy, DownloadObserver* observer) {
        EcbFetch fetched;
        try {
            fetched = fetchEcbSeries(settings, dir, proxy, observer);
        } catch (const std::exception& e) {
            fetched.failure = text::RefreshErrorPrefix + std::string(e.what());
        }
        return std::function<void()>([this, fetched] { finishZomFromEcb(fetched); });
    });
}

void RateTablesWidget::finishZomFromEcb(const EcbFetch& fetched) {
    if (worker_.joinable()) worker_.join();
    setRefreshButtonsEnabled(true);
    bool added = false;
    QStringList lines;
    QString label = QStringLiteral("Izpeljane vrstice ZOM niso dodane.");
    if (fetched.failure) {
        dialog_->showOutcome(label, {});
        messages_.ShowInfo(ui::utf8Text(*fetched.failure));
    } else {
        try {
            const ZomDerivation d = deriveZom(fetched.series, readExistingZom(shared_), clock_.today());
            std::string differing;
            std::vector<std::string> notes;
            for (const auto& [have, derived] : d.differing) {
                notes.push_back(differingZomText(have, derived));
                differing += "\n" + notes.back();
            }
            if (d.missing.empty()) {
                label = QString::fromUtf8(text::NoNewZom);
                messages_.ShowInfo(ui::utf8Text(text::NoNewZom + differing));
            } else {
                for (const auto& row : d.missing) lines << ui::utf8Text(derivedZomText(row));
                if (messages_.askYesNo(ui::utf8Text(acceptDerivedQuestion(d.missing, notes)))) {
                    insertDerivedZom(shared_, d.missing);
                    added = true;
                    label = QStringLiteral("Izpeljane vrstice ZOM so dodane v tabelo.");
                    grids_[0]->reread();
                    markRefreshedNow();
                }
            }
        } catch (const std::exception& e) {
            messages_.showError(ui::utf8Text(std::string(text::RefreshErrorPrefix) + e.what()));
        }
        dialog_->showOutcome(label, lines);
    }
    if (settings_) settings_->load();
    emit zomFromEcbFinished(added);
}

void RateTablesWidget::markRefreshedNow() {
    const DateTime now = clock_.now();
    config_->markRefreshed(now);
    lbOsvezeno_->setText(QString::fromStdString(lastRefreshedText(now)));
}

void RateTablesWidget::setRefreshButtonsEnabled(bool on) {
    button1_->setEnabled(on);
    if (!settings_) return;
    settings_->zomFromEcbButton()->setEnabled(on);
    settings_->tomFromSursButton()->setEnabled(on);
    settings_->archiveFromBsiButton()->setEnabled(on);
}

void RateTablesWidget::RatesFromPublisher(OfficialSource source) {
    const PxWebSettings table = source == OfficialSource::Surs ? options_.surs : options_.bsi;
    const DownloadSettings download = options_.download;
    startDownload([this, source, table, download](const std::filesystem::path& dir, const ProxySettings& proxy, DownloadObserver* observer) {
        OfficialFetch fetched;
        try {
            fetched = fetchOfficialRates(source, table, download, dir, proxy, observer);
        } catch (const std::exception& e) {
            fetched.failure = text::RefreshErrorPrefix + std::string(e.what());
        }
        return std::function<void()>([this, source, fetched] { finishOfficialRates(source, fetched); });
    });
}

void RateTablesWidget::finishOfficialRates(OfficialSource source, const OfficialFetch& fetched) {
    if (worker_.joinable()) worker_.join();
    setRefreshButtonsEnabled(true);
    bool added = false;
    QStringList lines;
    QString label = QStringLiteral("Nove vrstice niso dodane.");
    if (fetched.failure) {
        dialog_->showOutcome(label, {});
        messages_.ShowInfo(ui::utf8Text(*fetched.failure));
    } else {
        try {
            const OfficialPlan plan = planOfficialRows(fetched.rates.rows, readExistingRows(shared_));
            std::vector<std::string> notes = fetched.rates.notes;
            for (const auto& [have, offered] : plan.differing) notes.push_back(differingRowText(have, offered));
            if (plan.missing.empty()) {
                std::string text = noNewOfficialRows(source, !fetched.rates.notes.empty());
                label = QString::fromStdString(text);
                for (const auto& n : notes) text += "\n" + n;
                messages_.ShowInfo(ui::utf8Text(text));
            } else {
                for (const auto& row : plan.missing) lines << ui::utf8Text(officialRowText(row));
                if (messages_.askYesNo(ui::utf8Text(acceptOfficialQuestion(plan.missing, notes)))) {
                    insertOfficialRows(shared_, plan.missing);
                    added = true;
                    label = QStringLiteral("Nove vrstice so dodane v tabele obrestnih mer.");
                    for (auto* g : grids_) g->reread();
                    markRefreshedNow();
                }
            }
        } catch (const std::exception& e) {
            messages_.showError(ui::utf8Text(std::string(text::RefreshErrorPrefix) + e.what()));
        }
        dialog_->showOutcome(label, lines);
    }
    if (settings_) settings_->load();
    emit officialRatesFinished(added);
}

void RateTablesWidget::runStartupCheck(const std::optional<Date>& ratesValidUntil) {
    switch (startupRateAction(clock_.today(), ratesValidUntil, config_->autoRefresh())) {
        case StartupRateAction::Refresh: AWebUpdateExecute(); break;
        case StartupRateAction::AskManualRefresh: messages_.ShowInfo(ui::utf8Text(text::RefreshManually)); break;
        case StartupRateAction::None: break;
    }
}

}  // namespace orv::rates
