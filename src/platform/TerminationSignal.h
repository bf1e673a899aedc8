// SIGTERM, SIGINT and SIGHUP (the desktop session ending, kill, Ctrl+C in a terminal) end the
// window through its event loop, so that shutdown runs as when the user closes it: the
// semaphore is released and both databases are closed, rather than the process vanishing.
#pragma once

namespace orv::platform {

// Call once, after the QCoreApplication exists.
void quitOnTerminationSignals();
// A signal came; a caller about to start the event loop should end instead (exit() leaves only
// the loops that run when it is called).
bool terminationRequested();

}  // namespace orv::platform
