// Runs obresti-cli as a user would and collects what it printed.
#pragma once

#include "TempDir.h"

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace orv::test {

struct CliResult {
    int status = -1;
    std::string out, err;
};

inline std::string shellQuote(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'') r += "'\\''";
        else r.push_back(c);
    }
    return r + "'";
}

// Standard error goes to a file in a directory of this call's own, removed before returning, so
// that runs in parallel (threads or processes) never share or leave behind the file. `program`
// is the path the program is started by, as a user types it (a link to obresti-cli, say).
inline CliResult runProgram(const std::string& program, const std::vector<std::string>& args) {
    const TempDir dir;
    const std::string err = (dir / "stderr").string();
    std::string cmd = shellQuote(program);
    for (const auto& a : args) {
        cmd.push_back(' ');
        cmd.append(shellQuote(a));
    }
    cmd.append(" 2>");
    cmd.append(shellQuote(err));
    CliResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (FILE* e = std::fopen(err.c_str(), "r")) {
        while ((n = std::fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
        std::fclose(e);
    }
    return r;
}

inline CliResult runCli(const std::vector<std::string>& args) { return runProgram(OBRESTI_CLI, args); }

}  // namespace orv::test
