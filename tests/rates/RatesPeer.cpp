// The other workstation in the refresh and conflict tests.
//   rates_peer hold SHARED TRIGGER   opens the three rate tables and prints "ready Z T" (row
//       counts of ZOBREST and TOM); when the file TRIGGER appears it re-reads the open tables
//       ("still Z T"), writes a partner ("wrote"), then reopens the rate tables and prints
//       "after Z T".
// (A record held in edit or deleted by the other workstation: store_peer edit / delete.)
//   rates_peer install DOWNLOADED SHARED   puts the refresh's files in place as the refresh does,
//       prints "installed" (or "failed <error>")
//   rates_peer recover SHARED              finishes a pending install, prints "recovered"
#include "rates/RateRefresh.h"
#include "PeerLines.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/FileCopy.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>
#include <unistd.h>

using namespace orv::store;
using namespace orv::test;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string cmd = argv[1];
    if (cmd == "recover") {
        orv::store::finishPendingInstall(argv[2]);
        peer::say("recovered");
        return 0;
    }
    if (argc < 4) return 2;
    if (cmd == "install") {
        std::string error;
        const bool ok = installFiles(argv[2], argv[3], error, orv::rates::RateFiles());
        peer::say(ok ? "installed" : "failed " + error);
        return ok ? 0 : 1;
    }
    try {
        auto db = Database::open(argv[2], DatabaseKind::Shared);
        if (cmd == "hold") {
            DataSet zom(*db, "ZOBREST"), tom(*db, "TOM"), r(*db, "ROBREST");
            zom.open();
            tom.open();
            r.open();
            peer::say("ready " + std::to_string(zom.recordCount()) + " " + std::to_string(tom.recordCount()));
            for (int i = 0; i < 1500 && !std::filesystem::exists(argv[3]); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            zom.refresh();
            tom.refresh();
            peer::say("still " + std::to_string(zom.recordCount()) + " " + std::to_string(tom.recordCount()));
            db->insert("Partnerji", {{"KNaziv", "Druga postaja"}});
            peer::say("wrote");
            zom.close();
            tom.close();
            r.close();
            db->takeBackTables({"ROBREST", "ZOBREST", "TOM"});
            zom.open();
            tom.open();
            peer::say("after " + std::to_string(zom.recordCount()) + " " + std::to_string(tom.recordCount()));
            return 0;
        }
    } catch (const StoreError& e) {
        peer::say("error " + std::to_string(e.code()) + " " + e.what());
        return 1;
    }
    return 2;
}
