#include "platform/TerminationSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace orv::platform {
namespace {

int signalPipe[2] = {-1, -1};
std::atomic<bool> requested{false};

// Only async-signal-safe work here: the event loop does the rest.
void onSignal(int) {
    const int saved = errno;  // the interrupted code may be about to read it
    requested = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);  // never blocks: a full pipe has a wake-up in it already
    errno = saved;
}

}  // namespace

void quitOnTerminationSignals() {
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        // exit(), not quit(): it leaves every running loop, also that of a message box
        // waiting for an answer, where quit() would ask the windows to close and wait.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &action, nullptr);
}

bool terminationRequested() { return requested; }

}  // namespace orv::platform
