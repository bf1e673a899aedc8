#include "calc/CalcFrontWidget.h"
#include "calc/WorkingHeader.h"

#include "calc/Coverage.h"
#include "calc/DebtChangesWidget.h"
#include "calc/ObracunModel.h"
#include "calc/PartnerLookupWidget.h"
#include "calc/PogodbeneObrestiWidget.h"
#include "calc/ResultGridWidget.h"
#include "calc/ZamudneObrestiWidget.h"
#include "records/Partners.h"
#include "records/SavedCalculations.h"

#include <QStringList>

namespace orv::calc {

CalcFront::CalcFront(CalcServices services, QObject* parent) : QObject(parent), s_(services) {
    auto own = [this](std::unique_ptr<store::DataSet>& holder, store::DataSet* given, const char* table) {
        if (given) return given;
        holder = std::make_unique<store::DataSet>(s_.work, table);
        return holder.get();
    };
    placiloZam_ = own(ownZam_, s_.placiloZam, "PlaciloZam");
    placiloPog_ = own(ownPog_, s_.placiloPog, "PlaciloPog");
    letters_ = own(ownLetters_, s_.letters, "Dopisi");
    zamModel_ = new ObracunModel(true);
    pogModel_ = new ObracunModel(false);
    zamudne_ = new ZamudneObrestiWidget(*this, zamModel_);
    pogodbene_ = new PogodbeneObrestiWidget(*this, pogModel_);
    // "Spremembe dolga" starts cleared: the lists take no part until the box is ticked.
    if (placiloZam_->active()) placiloZam_->close();
    if (placiloPog_->active()) placiloPog_->close();
    reloadPartners();
    reloadResults();
}

CalcFront::~CalcFront() {
    // Tabs the shell never took into a page are ours to delete.
    if (zamudne_ && !zamudne_->parent()) delete zamudne_.data();
    if (pogodbene_ && !pogodbene_->parent()) delete pogodbene_.data();
}

void CalcFront::showError(const std::exception& e) { s_.messages.showError(QString::fromUtf8(e.what())); }

void CalcFront::reloadResults() {
    try {
        const ResultRows rows = readObracun(s_.work, s_.state.results.currency);
        zamModel_->setRows(rows);
        pogModel_->setRows(rows);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void CalcFront::reloadPartners() {
    std::optional<int> current;
    try {
        current = headerPartner(s_.work);
        zamudne_->zamLookupComboBox()->reload(current);
        pogodbene_->pogPartnerLkupCB()->reload(current);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// ZamLookupComboBoxPropertiesEditValueChanged, PogPartnerLkupCBPropertiesEditValueChanged: both
// boxes are bound to the one header field, so both show the choice.
void CalcFront::choosePartner(std::optional<int> sifra) {
    try {
        const std::optional<std::int64_t> number = sifra ? std::optional<std::int64_t>(*sifra) : std::nullopt;
        if (records::choosePartnerForHeader(s_.work, s_.shared, number)) {
            s_.state.zamChanged = true;
            s_.state.pogChanged = true;
        }
    } catch (const std::exception& e) {
        showError(e);
    }
    // the other box may list the register as it was when it last opened
    zamudne_->zamLookupComboBox()->reload(sifra);
    pogodbene_->pogPartnerLkupCB()->reload(sifra);
}

void CalcFront::ClearResults() {
    try {
        if (clearResultData(s_.work, s_.state)) {
            resultRequest_.reset();
            if (clearCharts) clearCharts();
            zamModel_->setRows(nullptr);
            pogModel_->setRows(nullptr);
        }
    } catch (const std::exception& e) {
        showError(e);
    }
    zamudne_->grid()->updateFooters();
    pogodbene_->grid()->updateFooters();
}

void CalcFront::PageIzracuniChange(int index) {
    s_.state.activeCalcTab = index;
    if (index == 0 || index == 1) {
        ClearResults();
        interestTab(index == 0)->amountEdit()->setFocus();
    }
}

void CalcFront::TabZamudneEnter() { zamudne_->zamZnesek()->setFocus(); }

bool CalcFront::runCalculation(const CalcRequest& request) {
    try {
        last_ = calculateAndStore(s_.shared, s_.work, request);
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    const engines::EngineResult& r = last_.result;
    if (r.obracunReplaced) {
        zamModel_->applyColumnSettings(r.columns);
        pogModel_->applyColumnSettings(r.columns);
        s_.state.results.reportName = r.ReportName;
        if (r.summaryWritten) s_.state.results.summary = r.summary;
        s_.state.results.incomplete = r.message ? std::string() : incompleteText(last_.gaps);
        s_.state.results.gaps = r.message ? std::vector<CoverageGap>() : last_.gaps;
        s_.state.results.currency = std::visit([](const auto& c) { return std::string(c.request.Currency); }, request);
        resultRequest_ = request;
        resultColumns_ = r.columns;
    }
    reloadResults();  // once, after the whole result is stored
    if (r.message) s_.messages.ShowInfo(QString::fromStdString(*r.message));
    if (!r.message && !last_.gaps.empty()) {
        QStringList lines;
        for (const auto& gap : last_.gaps) lines << QString::fromStdString(coverageWarning(gap));
        s_.messages.ShowInfo(lines.join(QLatin1Char('\n')));
    }
    if (!r.message && !last_.changesOutside.empty())
        s_.messages.ShowInfo(QString::fromStdString(changesOutsideWarning(last_.changesOutside, periodFrom(request), periodTo(request))));
    return true;
}

void CalcFront::Calculate() {
    try {
        // Debt changes being typed are posted first, then the shown tab checks and computes.
        zamudne_->finishDebtChanges();
        pogodbene_->finishDebtChanges();
        if (s_.state.activeCalcTab == 0 || s_.state.activeCalcTab == 1) interestTab(s_.state.activeCalcTab == 0)->calculateTab();
    } catch (const std::exception& e) {
        showError(e);
    }
    // The letter that goes with the result's report is made the current one.
    try {
        positionLetter(*letters_, s_.state.results.reportName);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void CalcFront::SaveCalculation(const QString& kind) {
    const bool zam = kind == QLatin1String("ZAM");
    try {
        const records::TabInputs in = interestTab(zam)->tabInputs();
        if (!records::saveCalculation(s_.work, s_.shared, in, s_.clock.today())) {
            s_.messages.ShowInfo(QStringLiteral("Prazen izračun!"));
            return;
        }
    } catch (const std::exception& e) {
        // Nothing of it is in the shared database, so the work still counts as unsaved.
        s_.messages.showError(QStringLiteral("Izračun ni shranjen.\r\r") + QString::fromUtf8(e.what()));
        return;
    }
    (zam ? s_.state.zamChanged : s_.state.pogChanged) = false;
    s_.messages.ShowInfo(QStringLiteral("Izračun je shranjen!"));
}

void CalcFront::LoadCalculation(std::int64_t number) {
    records::LoadedCalculation loaded;
    try {
        loaded = records::loadCalculation(s_.work, s_.shared, number);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    const bool zam = loaded.inputs.tab == records::CalcTab::Zam;
    if (loaded.inputs.withDebtChanges) {
        // The list was replaced behind its grid: a pending edit of the old list has no row left.
        store::DataSet& list = zam ? *placiloZam_ : *placiloPog_;
        DebtChangesWidget* grid = interestTab(zam)->debtChanges();
        if (list.active()) {
            grid->view()->dropEditing();
            list.cancel();
            list.refresh();
            list.first();
        }
        grid->reload();
    }
    // The saved inputs back on their tab, which becomes the active one, and computed again.
    interestTab(zam)->restoreInputs(loaded.inputs);
    reloadPartners();
    (zam ? s_.state.zamChanged : s_.state.pogChanged) = false;
    s_.state.activeCalcTab = zam ? 0 : 1;
    Calculate();
    // The tab switch must not empty what was just computed. The totals' texts stay too, so
    // the footers and a printout of the reloaded calculation show its sums.
    const engines::CalculationSummary summary = s_.state.results.summary;
    const std::string incomplete = s_.state.results.incomplete;
    const std::vector<CoverageGap> gaps = s_.state.results.gaps;
    s_.state.resultsCleared = true;
    if (showCalcTab) showCalcTab(s_.state.activeCalcTab);
    s_.state.resultsCleared = false;
    s_.state.results.summary = summary;
    s_.state.results.incomplete = incomplete;
    s_.state.results.gaps = gaps;
    interestTab(zam)->grid()->updateFooters();
}

InterestTabWidget* CalcFront::interestTab(bool zam) const {
    if (zam) return zamudne_;
    return pogodbene_;
}

void CalcFront::BtZamNovIzracClick() { newCalculation(true); }

void CalcFront::BtPogNovIzracClick() { newCalculation(false); }

void CalcFront::newCalculation(bool zam) {
    bool& changed = zam ? s_.state.zamChanged : s_.state.pogChanged;
    // Unsaved work is offered for saving first.
    if (changed && s_.messages.askYesNo(zam ? QStringLiteral("Želite shraniti izračun zamudnih obresti?")
                                            : QStringLiteral("Želite shraniti izračun pogodbenih obresti?")))
        SaveCalculation(zam ? QStringLiteral("ZAM") : QStringLiteral("POG"));
    // The working header loses its partner.
    try {
        records::blankHeaderPartner(s_.work);
    } catch (const std::exception& e) {
        showError(e);
    }
    reloadPartners();
    // The inputs get their defaults.
    interestTab(zam)->resetInputs(s_.clock.today());
    // The debt-change box cleared first closes the list, which is then emptied.
    interestTab(zam)->showDebtChanges(false);
    try {
        records::ClearDebtChanges(s_.work, zam ? records::CalcTab::Zam : records::CalcTab::Pog);
    } catch (const std::exception& e) {
        showError(e);
    }
    interestTab(zam)->debtChanges()->reload();
    changed = false;
}

}  // namespace orv::calc
