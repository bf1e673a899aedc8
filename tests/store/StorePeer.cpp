// The other workstation in the lock tests: opens a database directory (or, for every command
// but hold, a server's shared database: DIR is then its postgresql:// address) and holds what it
// is told to.
//   store_peer semaphore DIR N
//   store_peer open DIR TABLE
//   store_peer edit DIR TABLE RECNO
//   store_peer set DIR TABLE RECNO FIELD VALUE
//   store_peer delete DIR TABLE RECNO
//   store_peer delete-loan DIR NUMBER     one transaction over two table files: the loan and its plan
//   store_peer repair DIR TABLE            verifies and repairs one table
//   store_peer hold DIR TABLE              holds the table open (its shared lock) without reading it
//   store_peer save-loop DIR               saves calculations with three debt changes each, one
//                                          transaction per calculation, until killed
// Prints "ready" once it holds the lock (or "done" after a one-shot change), then waits to be killed.
#include "PeerLines.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/LockFile.h"
#include "store/SharedLocation.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace orv::store;
using namespace orv::test;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string cmd = argv[1];
    if (argc < 4 && cmd != "save-loop") return 2;
    try {
        if (cmd == "hold") {
            LockFile lock(argv[2]);
            if (!lock.tryLock(LockFile::tableOffset(argv[3]), false)) return 1;
            peer::say("ready");
            peer::holdUntilKilled();
        }
        auto db = isServerAddress(argv[2]) ? Database::openServer(argv[2]) : Database::open(argv[2], DatabaseKind::Shared);
        if (cmd == "semaphore") {
            if (!db->lockSemaphore(std::atoi(argv[3]))) {
                peer::say("busy");
                return 1;
            }
            peer::say("ready");
            peer::holdUntilKilled();
        }
        if (cmd == "delete-loan") {
            db->transaction([&] {
                db->exec("DELETE FROM Amnac WHERE StKredita = :n", {{"n", Value(static_cast<long long>(std::atoll(argv[3])))}});
                db->exec("DELETE FROM Krediti WHERE Stevilka = :n", {{"n", Value(static_cast<long long>(std::atoll(argv[3])))}});
            });
            peer::say("done");
            return 0;
        }
        if (cmd == "save-loop") {
            for (long long i = 1;; ++i) {
                db->transaction([&] {
                    const auto id = db->insert("Izracuni", {{"Naziv", Value("Izračun " + std::to_string(i))}, {"Znesek", Value(static_cast<double>(i))}});
                    for (int k = 0; k < 3; ++k)
                        db->insert("Placila", {{"StIzracuna", Value(static_cast<long long>(id))},
                                               {"Datum", Value(std::string("2024-01-0") + std::to_string(k + 1))},
                                               {"Znesek", Value(static_cast<double>(i))}, {"Dolg", Value(0.0)}, {"Valuta", Value(std::string("EUR"))}});
                });
                if (i == 1) peer::say("ready");
                usleep(2000);  // a busy workstation, not one that never lets go of the tables
            }
        }
        if (cmd == "repair") {
            const RepairResult r = db->repair(argv[3]);
            peer::say("done " + std::to_string(r.rowsSaved));
            return 0;
        }
        DataSet ds(*db, argv[3]);
        ds.open();
        if (cmd == "open") {
            peer::say("ready");
            peer::holdUntilKilled();
        }
        ds.moveTo(std::atoi(argv[4]));
        if (cmd == "edit") {
            ds.edit();
            peer::say("ready");
            peer::holdUntilKilled();
        }
        if (cmd == "set") {
            ds.edit();
            ds.setField(argv[5], Value(std::string(argv[6])));
            ds.post();
            peer::say("done");
            return 0;
        }
        if (cmd == "delete") {
            ds.remove();
            peer::say("done");
            return 0;
        }
    } catch (const StoreError& e) {
        peer::say("error " + std::to_string(e.code()) + " " + e.what());
        return 1;
    }
    return 2;
}
