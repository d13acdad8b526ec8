#pragma once

namespace startup {

// Makes SIGTERM, SIGINT and SIGHUP end the program cleanly: the signal is passed from the
// handler through a pipe to the event loop, which then exits with status 0, so main() returns
// and the windows are destroyed as after a close from the File menu. Call once, after the
// application object exists. Returns false, leaving the default handling, when the pipe or
// a handler cannot be set up.
bool quitOnTerminationSignals();

} // namespace startup
