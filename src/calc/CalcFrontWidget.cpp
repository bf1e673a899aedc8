#include "calc/CalcFrontWidget.h"

#include "calc/Coverage.h"
#include "calc/ObracunModel.h"
#include "calc/PogodbeneObrestiWidget.h"
#include "calc/ResultGridWidget.h"
#include "calc/ZamudneObrestiWidget.h"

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
        const ResultRows rows = readObracun(s_.work);
        zamModel_->setRows(rows);
        pogModel_->setRows(rows);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void CalcFront::reloadPartners() {
    std::vector<std::pair<int, QString>> partners;
    std::optional<int> current;
    try {
        if (s_.shared.tableExists("Partnerji")) {
            const auto q = s_.shared.query("SELECT Sifra, KNaziv FROM Partnerji ORDER BY KNaziv COLLATE NOCASE, Sifra");
            for (const auto& r : q.rows) partners.emplace_back(static_cast<int>(r[0].asInt()), QString::fromStdString(r[1].asText()));
        }
        const auto h = s_.work.query("SELECT SifStranke FROM Izracun LIMIT 1");
        if (!h.rows.empty() && !h.rows[0][0].isNull()) current = static_cast<int>(h.rows[0][0].asInt());
    } catch (const std::exception& e) {
        showError(e);
    }
    zamudne_->setPartners(partners, current);
    pogodbene_->setPartners(partners, current);
}

void CalcFront::ClearResults() {
    try {
        if (clearResultData(s_.work, s_.state)) {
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
    if (index == 0) {
        ClearResults();
        zamudne_->zamZnesek()->setFocus();
    } else if (index == 1) {
        ClearResults();
        pogodbene_->pogZnesek()->setFocus();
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
        // 1
        zamudne_->finishDebtChanges();
        pogodbene_->finishDebtChanges();
        // 2 to 11
        if (s_.state.activeCalcTab == 0) zamudne_->calculateTab();
        else if (s_.state.activeCalcTab == 1) pogodbene_->calculateTab();
    } catch (const std::exception& e) {
        showError(e);
    }
    // 12
    try {
        positionLetter(*letters_, s_.state.results.reportName);
    } catch (const std::exception& e) {
        showError(e);
    }
}

}  // namespace orv::calc
