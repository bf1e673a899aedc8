// The tab "Zamudne obresti" offscreen over a fresh installation: the shipped rates with invented
// ZOM (1990-2006) and R (1990 - 2.2001) rows for the years they leave out, 10 000 debt changes
// from 1990 to 2026 in date order, and the tab's inputs filled for a tolar claim over that span.
#pragma once

#include "BenchDirs.h"
#include "ui/MessageService.h"
#include "calc/CalcFrontWidget.h"
#include "core/Clock.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>

#include <filesystem>
#include <memory>
#include <random>

namespace orv::bench {

// Does all preparation on construction: it provisions an installation in a fresh folder, opens
// both databases, inserts the rate and debt rows, and only then builds the calculation front over
// them and sets the tab's widgets. Benchmarks derive from the fixture, click on the tab and find
// the outcome in results. Destruction releases everything in dependency order, ending with the
// folder.
class SilentMessages final : public ui::MessageService {
public:
    // Yes comes back at once, so a question from the tab cannot hold up a run waiting for a click.
    ui::Answer show(const ui::Message&) override { return ui::Answer::Yes; }
};

inline Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }

struct DefaultTabWindow {
    std::filesystem::path dir = freshDir("tab");
    std::unique_ptr<store::Database> shared, work;
    FixedClock clock{DateTime{d(2026, 12, 31), 0}};
    SilentMessages messages;
    int activeTab = 0;
    bool cleared = true, zamChanged = false, pogChanged = false;
    calc::CalcResults results;
    std::unique_ptr<calc::CalcFront> front;

    DefaultTabWindow() {
        records::provisionInstallation(dir / "Delovna", dir / "Skupna", OBRESTI_DATA);
        shared = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared);
        work = store::Database::open(dir / "Delovna", store::DatabaseKind::Working);
        std::vector<std::vector<store::Value>> zom, r, changes;
        for (int y = 1990; y <= 2006; ++y) {
            // The rate drops half a point every half-year: 30.0 and 29.5 in 1990, down to 14.0 and
            // 13.5 in 2006.
            zom.push_back({d(y, 1, 1), d(y, 6, 30), 30.0 - (y - 1990)});
            zom.push_back({d(y, 7, 1), d(y, 12, 31), 29.5 - (y - 1990)});
        }
        // Going to the next month and back one day finds the month's end whatever its length.
        // Rates cycle with the month number: January 1.5, February 2.0, March 2.5, April 1.0.
        for (Date m = d(1990, 1, 1); m < d(2001, 3, 1); m = m.addMonths(1)) r.push_back({m, m.addMonths(1).addDays(-1), 1.0 + (m.month() % 4) * 0.5});
        shared->insertRows("ZOBREST", {"ODDAT", "DODAT", "STOPNJA"}, zom);
        shared->insertRows("ROBREST", {"ODDAT", "DODAT", "STOPNJA"}, r);
        std::mt19937 rng(7);
        const Date start = d(1990, 1, 2);
        const long span = start.daysTo(d(2026, 12, 30));
        for (int i = 0; i < 10000; ++i) {
            // Multiplying before dividing keeps the spread even: 13 511 days over 10 000 rows give
            // offsets 0, 1, 2, 4 and so on, so dates ascend and no two rows share a day.
            const Date day = start.addDays(span * i / 10000);
            const bool decrease = rng() % 2 == 0;
            changes.push_back({day, decrease ? 10.0 : 0.0, decrease ? 0.0 : 15.0, day > d(2006, 12, 31) ? "EUR" : "SIT", " "});
        }
        work->insertRows("PlaciloZam", {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, changes);

        front = std::make_unique<calc::CalcFront>(
            calc::CalcServices{*work, *shared, messages, clock, calc::CalcState{activeTab, cleared, zamChanged, pogChanged, results}});
        auto& z = *front->zamudne();
        z.resize(1000, 720);
        z.show();
        z.zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
        z.zamCBPlac()->setChecked(true);  // relabels the 10 000 rows and adds a new one
        z.zamZnesek()->setText(QStringLiteral("1.000.000,00"));
        z.zamZnesek()->accept();
        z.zamDatumOd()->setValue(d(1990, 1, 1));
        z.zamDatumDo()->setValue(d(2026, 12, 31));
    }
    ~DefaultTabWindow() {
        // The front works on both databases, so it goes first; they in turn are closed before
        // their folder is deleted.
        front.reset();
        work.reset();
        shared.reset();
        std::filesystem::remove_all(dir);
    }
    DefaultTabWindow(const DefaultTabWindow&) = delete;
    DefaultTabWindow& operator=(const DefaultTabWindow&) = delete;
};

}  // namespace orv::bench
