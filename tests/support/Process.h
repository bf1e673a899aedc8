// A real second process for tests: started with arguments, read line by line, killed at will.
#pragma once

#include <string>
#include <vector>

namespace orv::test {

class Process {
public:
    explicit Process(const std::vector<std::string>& argv);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Next line the process printed (without the newline); empty string on end of output or after timeoutMs.
    std::string readLine(int timeoutMs = 10000);
    void kill();     // SIGKILL and reap
    int wait();      // exit status (-1 when killed by a signal)
    int pid() const { return pid_; }

private:
    int pid_ = -1;
    int out_ = -1;
    std::string pending_;
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace orv::test
