// The other workstation in the refresh and conflict tests.
//   rates_peer hold SHARED TRIGGER   opens the three rate tables and prints "ready Z T" (row
//       counts of ZOBREST and TOM); when the file TRIGGER appears it re-reads the open tables
//       ("still Z T"), writes a partner ("wrote"), then reopens the rate tables and prints
//       "after Z T".
//   rates_peer edit SHARED TABLE RECNO     holds the record in edit, prints "ready"
//   rates_peer delete SHARED TABLE RECNO   deletes the record, prints "done"
//   rates_peer install DOWNLOADED SHARED   puts the refresh's files in place as the refresh does,
//       prints "installed" (or "failed <error>")
//   rates_peer recover SHARED              finishes a pending install, prints "recovered"
#include "rates/RateRefresh.h"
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

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string cmd = argv[1];
    if (cmd == "recover") {
        orv::store::finishPendingInstall(argv[2]);
        std::cout << "recovered" << std::endl;
        return 0;
    }
    if (argc < 4) return 2;
    if (cmd == "install") {
        std::string error;
        const bool ok = installFiles(argv[2], argv[3], error, orv::rates::RateFiles());
        std::cout << (ok ? "installed" : "failed " + error) << std::endl;
        return ok ? 0 : 1;
    }
    try {
        auto db = Database::open(argv[2], DatabaseKind::Shared);
        if (cmd == "hold") {
            DataSet zom(*db, "ZOBREST"), tom(*db, "TOM"), r(*db, "ROBREST");
            zom.open();
            tom.open();
            r.open();
            std::cout << "ready " << zom.recordCount() << " " << tom.recordCount() << std::endl;
            for (int i = 0; i < 1500 && !std::filesystem::exists(argv[3]); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            zom.refresh();
            tom.refresh();
            std::cout << "still " << zom.recordCount() << " " << tom.recordCount() << std::endl;
            db->insert("Partnerji", {{"KNaziv", "Druga postaja"}});
            std::cout << "wrote" << std::endl;
            zom.close();
            tom.close();
            r.close();
            for (const char* t : {"ROBREST", "ZOBREST", "TOM"}) db->reopenTable(t);
            zom.open();
            tom.open();
            std::cout << "after " << zom.recordCount() << " " << tom.recordCount() << std::endl;
            return 0;
        }
        if (argc < 5) return 2;
        DataSet ds(*db, argv[3]);
        ds.open();
        ds.moveTo(std::atoi(argv[4]));
        if (cmd == "edit") {
            ds.edit();
            std::cout << "ready" << std::endl;
            for (;;) pause();
        }
        if (cmd == "delete") {
            ds.remove();
            std::cout << "done" << std::endl;
            return 0;
        }
    } catch (const StoreError& e) {
        std::cout << "error " << e.code() << " " << e.what() << std::endl;
        return 1;
    }
    return 2;
}
