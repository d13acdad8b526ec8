#pragma once

namespace startup {

// For a run without any window (a command-line mode, which may run from cron, ssh or a script):
// the toolkit's own messages are not printed, so that standard error holds only the program's
// own lines. Starting up, the toolkit warns of things that concern no such run, for example that
// XDG_RUNTIME_DIR is not set. A fatal message is still printed before the program ends by it.
// Call before the application object is created.
void silenceToolkitMessages();

} // namespace startup
