// Runs obresti-cli as a user would and collects what it printed.
#pragma once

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

inline CliResult runCli(const std::vector<std::string>& args, const std::string& errFile = "/tmp/obresti-cli-test.err") {
    std::string cmd = shellQuote(OBRESTI_CLI);
    for (const auto& a : args) {
        cmd.push_back(' ');
        cmd.append(shellQuote(a));
    }
    const std::string err = errFile + std::to_string(::getpid());
    cmd.append(" 2>");
    cmd.append(shellQuote(err));
    CliResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (FILE* e = std::fopen(err.c_str(), "r")) {
        while ((n = std::fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
        std::fclose(e);
    }
    std::remove(err.c_str());
    return r;
}

}  // namespace orv::test
