// What the peer programs of the tests (the other workstation, the other instance) share: one
// line at a time to the test that reads them, waiting for the test's trigger file, and staying
// alive, holding what they hold, until the test kills them.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace orv::test::peer {

// A whole line, flushed at once: the test waits for it.
inline void say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

inline void waitForFile(const std::filesystem::path& trigger) {
    while (!std::filesystem::exists(trigger)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

[[noreturn]] inline void holdUntilKilled() {
    for (;;) pause();
}

}  // namespace orv::test::peer
