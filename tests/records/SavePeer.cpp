// A second workstation for the tests: its own working database on a shared one, saving
// calculations as fast as it can. Usage: save_peer WORK_DIR SHARED_DIR GO_FILE COUNT CHANGES
// Prints "ready", waits for GO_FILE to exist, saves COUNT calculations of kind 1 with CHANGES
// debt changes each, printing "saved <number>" for each, then "done" (or "error <text>").
#include "PeerLines.h"
#include "records/SavedCalculations.h"
#include "store/Database.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

using namespace orv;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    const fs::path goFile = argv[3];
    const int count = std::stoi(argv[4]);
    const int changes = std::stoi(argv[5]);
    try {
        auto work = store::Database::open(argv[1], store::DatabaseKind::Working, true);
        auto shared = store::Database::open(argv[2], store::DatabaseKind::Shared);
        work->insert("OBRACUN", {{"O_OD", Date::fromYmd(2010, 1, 1)}, {"O_SIFRA", 1}});
        std::vector<std::vector<store::Value>> rows;
        for (int i = 0; i < changes; ++i) rows.push_back({Date::fromYmd(2010, 1, 2).addDays(i), 1.0, 0.0, "EUR", "iz drugega procesa"});
        work->insertRows("PlaciloZam", {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, rows);
        test::peer::say("ready");
        test::peer::waitForFile(goFile);
        records::TabInputs in;
        in.dateFrom = Date::fromYmd(2010, 1, 1);
        in.dateTo = Date::fromYmd(2012, 12, 31);
        in.amount = 1000.0;
        in.withDebtChanges = true;
        in.currency = "EUR";
        in.title = " Zamudne obresti brez revalorizacije ";
        for (int i = 0; i < count; ++i) {
            const auto number = records::saveCalculation(*work, *shared, in, Date::fromYmd(2025, 3, 15));
            test::peer::say("saved " + std::to_string(number.value_or(-1)));
        }
        test::peer::say("done");
    } catch (const std::exception& e) {
        test::peer::say(std::string("error ") + e.what());
    }
    return 0;
}
