// A private PostgreSQL cluster for the tests of the shared database on a server: initdb and
// pg_ctl in a temporary folder, listening only on a Unix socket in that folder, stopped and
// removed at the end. Run as root, the server runs as an unprivileged user (it refuses root).
// A machine without the server programs (Debian's postgresql package) gets available() false
// and the reason, and the server tests skip, saying so; the folder half runs everywhere.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace orv::test {

class PgCluster {
public:
    PgCluster() {
        const std::filesystem::path bin = serverBin();
        installed_ = !bin.empty();
        if (bin.empty()) {
            reason_ = "PostgreSQL ni nameščen (paket postgresql): preizkusi skupne baze na strežniku se ne izvedejo, izvede se le polovica s tabelami v mapi.";
            return;
        }
        sweepAbandoned(bin);
        char pattern[] = "/tmp/obresti-pg-XXXXXX";
        if (!::mkdtemp(pattern)) {
            reason_ = "začasne mape za gručo ni mogoče narediti";
            return;
        }
        dir_ = pattern;
        std::string as;
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("nobody");
            if (!pw || ::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
                reason_ = "uporabnika brez pravic (nobody) za strežnik ni";
                return;
            }
            as = "runuser -u nobody -- ";
        }
        const std::string log = quote((dir_ / "setup.log").string());
        const std::string serverLog = quote((dir_ / "server.log").string());
        const std::string init = as + quote((bin / "initdb").string()) + " -D " + quote((dir_ / "data").string()) +
                                 " -A trust -U obresti -E UTF8 --locale=C.UTF-8 --no-sync >" + log + " 2>&1";
        const std::string start = as + quote((bin / "pg_ctl").string()) + " -D " + quote((dir_ / "data").string()) + " -l " + serverLog +
                                  " -w -t 60 -o " + quote("-c listen_addresses='' -k " + dir_.string() + " -c fsync=off -c max_connections=40") +
                                  " start >>" + log + " 2>&1";
        start_ = start;
        std::ofstream(dir_ / "owner") << ::getpid();  // a test killed before its end leaves the cluster to the next one to stop
        if (std::system(init.c_str()) != 0 || std::system(start.c_str()) != 0) {
            std::ifstream in(dir_ / "setup.log"), server(dir_ / "server.log");
            reason_ = "gruče ni bilo mogoče zagnati: " + std::string(std::istreambuf_iterator<char>(in), {}) +
                      std::string(std::istreambuf_iterator<char>(server), {});
            return;
        }
        stop_ = as + quote((bin / "pg_ctl").string()) + " -D " + quote((dir_ / "data").string()) + " -m immediate -w stop >/dev/null 2>&1";
    }
    ~PgCluster() {
        if (!stop_.empty()) (void)std::system(stop_.c_str());
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // The server stopped at once, as a crash or a pulled cable would, and started again.
    void stop() { (void)std::system(stop_.c_str()); }
    bool start() { return std::system(start_.c_str()) == 0; }

    bool installed() const { return installed_; }  // false: the machine has no server programs
    bool available() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }
    // libpq's connection string for a database of the cluster (the superuser "obresti").
    std::string address(const std::string& database = "postgres") const {
        return "host=" + dir_.string() + " port=5432 user=obresti dbname=" + database;
    }
    const std::filesystem::path& directory() const { return dir_; }

private:
    static std::string quote(const std::string& s) {
        std::string r = "'";
        for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return r + "'";
    }
    // Clusters of test processes that were killed (a timeout, a crash) before they could stop them.
    static void sweepAbandoned(const std::filesystem::path& bin) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it("/tmp", ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind("obresti-pg-", 0) != 0) continue;
            int owner = 0;
            if (!(std::ifstream(it->path() / "owner") >> owner) || owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
            const std::string as = ::geteuid() == 0 ? "runuser -u nobody -- " : "";
            const std::string stop = as + quote((bin / "pg_ctl").string()) + " -D " + quote((it->path() / "data").string()) + " -m immediate -w stop >/dev/null 2>&1";
            (void)std::system(stop.c_str());
            std::error_code rm;
            std::filesystem::remove_all(it->path(), rm);
        }
    }
    // The newest installed server version's programs.
    static std::filesystem::path serverBin() {
        std::filesystem::path best;
        std::error_code ec;
        for (std::filesystem::directory_iterator it("/usr/lib/postgresql", ec), end; !ec && it != end; it.increment(ec)) {
            const auto bin = it->path() / "bin";
            if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") && (best.empty() || bin > best)) best = bin;
        }
        return best;
    }

    std::filesystem::path dir_;
    std::string reason_;
    std::string stop_, start_;
    bool installed_ = false;
};

// The cluster of this test process: started by the first test that asks for it, stopped at exit.
inline PgCluster& processCluster() {
    static PgCluster c;
    return c;
}

// A database of its own on the process's cluster, as a program names it (postgresql://… with the
// socket folder as host). `run` executes one statement on the cluster's maintenance database.
template <typename Run>
std::string newClusterDatabase(const std::string& prefix, Run run) {
    static int n = 0;
    const std::string name = prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
    run(processCluster().address(), "CREATE DATABASE " + name);
    return "postgresql://obresti@/" + name + "?host=" + processCluster().directory().string();
}

}  // namespace orv::test
