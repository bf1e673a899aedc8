// The calculation front of the window: the tabs "Zamudne obresti" and "Pogodbene obresti",
// the command Calculate that both "Izračunaj" buttons run, and ClearResults.
//
// The shell creates one CalcFront with its databases, message service, clock and the program
// state, puts zamudne() into the page TabZamudne and pogodbene() into TabPogodbene, and
// calls PageIzracuniChange when the calculation tab changes.
#pragma once

#include "ui/MessageService.h"
#include "calc/CalcFront.h"
#include "calc/CalcService.h"
#include "calc/PogodbeneObrestiWidget.h"
#include "calc/ZamudneObrestiWidget.h"
#include "core/Clock.h"
#include "store/DataSet.h"
#include "store/Database.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orv::calc {

class ObracunModel;

struct CalcServices {
    store::Database& work;    // LocalObresti: OBRACUN, Izracun, PlaciloZam, PlaciloPog, Dopisi
    store::Database& shared;  // MrezaObresti: rate tables, Partnerji
    ui::MessageService& messages;
    const Clock& clock;
    CalcState state;
    // Data sets the shell already keeps open for these tables; when null the front opens its own.
    store::DataSet* placiloZam = nullptr;
    store::DataSet* placiloPog = nullptr;
    store::DataSet* letters = nullptr;  // Dopisi
};

class CalcFront final : public QObject {
    Q_OBJECT
public:
    explicit CalcFront(CalcServices services, QObject* parent = nullptr);
    ~CalcFront() override;

    ZamudneObrestiWidget* zamudne() const { return zamudne_; }
    PogodbeneObrestiWidget* pogodbene() const { return pogodbene_; }
    // The tab of default interest (zam) or of contractual interest.
    InterestTabWidget* interestTab(bool zam) const;

    // "Izračunaj" of either tab; also what loading a saved calculation runs.
    void Calculate();
    // Any change of the request: the summary texts always, OBRACUN and the charts once.
    void ClearResults();
    // The calculation tab changed (0 default, 1 contractual, 2 amortisation plans).
    void PageIzracuniChange(int index);
    void TabZamudneEnter();

    // "Shrani" of a tab, kind "ZAM" or "POG": "Prazen izračun!" without a result, else the
    // calculation saved into the shared database and "Izračun je shranjen!".
    void SaveCalculation(const QString& kind);
    // Loads saved calculation `number` (the row double-clicked in the saved list) into the
    // header, the debt changes and the inputs of its tab, recomputes it and shows that tab
    // with the result through showCalcTab.
    void LoadCalculation(std::int64_t number);
    // "Nov izračun" of each tab: asks to save unsaved work, then blanks the partner of the
    // header, resets the inputs and empties the tab's debt changes.
    void BtZamNovIzracClick();
    void BtPogNovIzracClick();
    // The shell shows the main tab "Izračuni" and in it the interest tab (0 or 1).
    std::function<void(int calcTab)> showCalcTab;

    // Reads OBRACUN again into both result grids.
    void reloadResults();
    // Lists the partners again in both partner boxes and shows the header's partner.
    void reloadPartners();
    // A partner chosen in either box: its name and address copied into the header Izracun and
    // both tabs marked changed when it exists; both boxes show it.
    void choosePartner(std::optional<int> sifra);

    // The charts issue plugs in here: DrawCharts("Z"/"P", method, amount, revaluation) and the
    // emptying of the charts by ClearResults.
    std::function<void(const QString& kind, int method, double amount, int revaluation)> drawCharts;
    std::function<void()> clearCharts;

    CalcServices& services() { return s_; }
    store::DataSet& placiloZam() { return *placiloZam_; }
    store::DataSet& placiloPog() { return *placiloPog_; }
    store::DataSet& letters() { return *letters_; }
    // What the last engine run produced (rows in the order written, summary, gaps).
    const CalcOutcome& lastOutcome() const { return last_; }
    // The request whose rows OBRACUN holds and the column settings its engine gave the result
    // grid; none once the result is emptied (or before the first calculation of the session).
    const std::optional<CalcRequest>& resultRequest() const { return resultRequest_; }
    const engines::GridColumnSettings& resultColumns() const { return resultColumns_; }

    // Runs one calculation through the calc layer and shows its result and messages.
    // Used by the tabs; true when the engine ran.
    bool runCalculation(const CalcRequest& request);

    // Reports a database error of an operation of the front.
    void showError(const std::exception& e);

private:
    void newCalculation(bool zam);

    CalcServices s_;
    std::unique_ptr<store::DataSet> ownZam_, ownPog_, ownLetters_;
    store::DataSet* placiloZam_;
    store::DataSet* placiloPog_;
    store::DataSet* letters_;
    ObracunModel* zamModel_;
    ObracunModel* pogModel_;
    QPointer<ZamudneObrestiWidget> zamudne_;
    QPointer<PogodbeneObrestiWidget> pogodbene_;
    CalcOutcome last_;
    std::optional<CalcRequest> resultRequest_;
    engines::GridColumnSettings resultColumns_;
};

}  // namespace orv::calc
