// Real peers for the refresh tests: a test certificate authority made at test time, the HTTPS
// file server and the HTTP proxy of tools/, an installation in a temporary directory, and a
// message service that records what would be shown and answers questions as told.
#pragma once

#include "FileBytes.h"

#include "Process.h"
#include "TempDir.h"
#include "ui/MessageService.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::test {

inline std::filesystem::path toolsDir() { return RATES_TOOLS_DIR; }

// Made once per test program: ca.pem, server.pem/key, rogue-server.pem/key.
inline const std::filesystem::path& testCa() {
    static TempDir dir;
    static bool made = false;
    if (!made) {
        Process p({"/bin/sh", (toolsDir() / "make_test_ca.sh").string(), dir.path().string()});
        if (p.readLine(60000) != "ok" || p.wait() != 0) throw std::runtime_error("test CA not made");
        made = true;
    }
    return dir.path();
}

// A peer that prints "port N" first.
class PortPeer {
public:
    explicit PortPeer(std::vector<std::string> argv) : proc_(std::move(argv)) {
        const std::string first = proc_.readLine(20000);
        if (first.rfind("port ", 0) != 0) throw std::runtime_error("peer did not start: " + first);
        port_ = std::stoi(first.substr(5));
    }
    int port() const { return port_; }
    std::string readLine(int timeoutMs = 5000) { return proc_.readLine(timeoutMs); }
    // Every line printed until timeoutMs passes without one.
    std::vector<std::string> lines(int quietMs = 300) {
        std::vector<std::string> out;
        for (std::string l = proc_.readLine(quietMs); !l.empty(); l = proc_.readLine(quietMs)) out.push_back(l);
        return out;
    }

private:
    Process proc_;
    int port_ = 0;
};

struct HttpsServer : PortPeer {
    // cert: "server" (signed by the test CA) or "rogue-server" (signed by a CA nobody trusts);
    // withLength false: files are sent without Content-Length
    HttpsServer(const std::filesystem::path& root, const std::string& cert = "server", const std::string& stall = {}, bool withLength = true)
        : PortPeer(arguments(root, cert, stall, withLength)) {}
    std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(port()) + "/Downloads/UpdateObresti/Data/"; }

private:
    static std::vector<std::string> arguments(const std::filesystem::path& root, const std::string& cert, const std::string& stall, bool withLength) {
        std::vector<std::string> argv{"/usr/bin/env", "python3", (toolsDir() / "https_server.py").string(), "--root", root.string(), "--cert",
                                      (testCa() / (cert + ".pem")).string(), "--key", (testCa() / (cert + ".key")).string(), "--lifetime", "60",
                                      "--stall", stall};
        if (!withLength) argv.push_back("--no-length");
        return argv;
    }
};

struct HttpProxy : PortPeer {
    HttpProxy(const std::string& user, const std::string& password)
        : PortPeer(user.empty() ? std::vector<std::string>{"/usr/bin/env", "python3", (toolsDir() / "http_proxy.py").string(), "--lifetime", "60"}
                                : std::vector<std::string>{"/usr/bin/env", "python3", (toolsDir() / "http_proxy.py").string(), "--lifetime", "60",
                                                           "--user", user, "--password", password}) {}
};

// Records every message as kind and text (UTF-8) and answers questions from a queue.
class RecordingMessages : public ui::MessageService {
public:
    struct Shown {
        std::string kind, text;
    };
    std::vector<Shown> shown;
    std::deque<bool> answers;  // next answers to questions; No when none left

    ui::Answer show(const ui::Message& m) override {
        const bool question = m.buttons == ui::Buttons::YesNo;
        const char* kind = m.kind == ui::MessageKind::Error     ? "error"
                           : m.kind == ui::MessageKind::Warning ? (question ? "warning-question" : "warning")
                           : question                            ? "question"
                                                                 : "info";
        shown.push_back({kind, m.text.toStdString()});
        if (!question) return ui::Answer::Ok;
        if (answers.empty()) return ui::Answer::No;
        const bool a = answers.front();
        answers.pop_front();
        return a ? ui::Answer::Yes : ui::Answer::No;
    }

    std::string last() const { return shown.empty() ? std::string() : shown.back().text; }
    std::string lastKind() const { return shown.empty() ? std::string() : shown.back().kind; }
};

}  // namespace orv::test
