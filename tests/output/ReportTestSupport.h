// A real installation with a calculation in OBRACUN, and the command-line readers of what
// the report engine wrote (pdftotext, pdffonts, unrtf).
#pragma once

#include "TempDir.h"
#include "calc/CalcService.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace orv::test {

inline std::filesystem::path sourceDir() { return OBRESTI_SOURCE_TREE; }
inline std::string shippedProject() { return (sourceDir() / "data" / "Izpisi" / "ObrestiRep.rav").string(); }

// Output of a command (stdout only).
inline std::string commandOutput(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Installation with the published rate tables; work and shared databases open.
struct Installed {
    TempDir dir;
    std::unique_ptr<store::Database> work, shared;
    Installed() {
        records::provisionInstallation(dir / "w", dir / "s", sourceDir() / "data");
        work = store::Database::open(dir / "w", store::DatabaseKind::Working, false);
        shared = store::Database::open(dir / "s", store::DatabaseKind::Shared, false);
    }
};

inline Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

}  // namespace orv::test
