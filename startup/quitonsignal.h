#pragma once

namespace startup {

// Makes SIGTERM, SIGINT and SIGHUP end the program. Call once, after the application object
// exists; then start the event loop with runEventLoop().
// - Before the event loop runs (the window being built, a settings file read, a message box
//   shown at start), a signal ends the program at once by its default action, as if no handler
//   were set: the shell reports 128 plus the signal's number.
// - While runEventLoop() runs, the signal is passed from the handler through a pipe to the event
//   loop, which then exits with status 0, so main() returns and the windows are destroyed as
//   after a close from the File menu.
// - Whatever the window's thread is doing, the program ends within two seconds of the signal: a
//   watch thread gives the clean end StopGraceMs, and a program still running then (its window's
//   thread stuck in a call that does not return, or its end not done) is ended by the signal's
//   default action, with 128 plus the signal's number.
// Returns false, leaving the default handling, when the pipes, the watch or a handler cannot be
// set up.
bool quitOnTerminationSignals();

// How long a program asked to stop by a signal has for its clean end, in milliseconds.
inline constexpr int StopGraceMs = 1500;

// Runs the application's event loop (QCoreApplication::exec()) and returns its status.
int runEventLoop();

} // namespace startup
