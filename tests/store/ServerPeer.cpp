// A second workstation on the shared database on a server, as a process of its own with its
// own session: takes what it is told to, says "held" (or the error's code), and keeps it
// until it is killed (or a minute has passed).
//   server_peer ADDRESS semaphore N | open TABLE | exclusive TABLE | read TABLE | edit TABLE KEY
#include "store/ServerDatabase.h"
#include "store/StoreError.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using namespace orv::store;

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string cmd = argv[2];
    try {
        auto db = ServerDatabase::connect(argv[1]);
        bool held = true;
        if (cmd == "semaphore") {
            held = db->lockSemaphore(std::stoi(argv[3]));
        } else if (cmd == "exclusive") {
            db->needTableToItself(argv[3]);
        } else if (cmd == "open") {
            db->openTable(argv[3]);
        } else if (cmd == "read") {
            db->begin();
            db->rowCount(argv[3]);  // the table is read inside a transaction that stays open
        } else if (cmd == "edit" && argc >= 5) {
            db->begin();
            bool found = false;
            const auto row = db->readRow(argv[3], std::stoll(argv[4]), found);
            db->lockRecord(argv[3], std::stoll(argv[4]), row);
        } else {
            return 2;
        }
        std::printf("%s\n", held ? "held" : "busy");
        std::fflush(stdout);
        for (int i = 0; i < 600; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return 0;
    } catch (const StoreError& e) {
        std::printf("error %d %s\n", e.code(), e.what());
        std::fflush(stdout);
        return 1;
    }
}
