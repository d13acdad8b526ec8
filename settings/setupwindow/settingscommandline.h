#pragma once

#include <QStringList>
#include <optional>

class TMainForm;

// The program's command line:
//   --open FILE            start with the settings of FILE
//   --export-sheet PDF     write the jumper sheet of those settings to PDF and end, without any
//                          window; an existing PDF is replaced only by a complete new one,
//                          a FIFO or a device (/dev/stdout) receives it
//   --help, --version
// Exit status: 0 on success, 1 when the work failed, 2 for a wrong command line.
namespace SettingsCommandLine {

// True when the command line asks only for output (help, version, a jumper sheet), decided from
// the raw arguments before any application object exists: such a run needs no display and uses
// the offscreen platform.
bool needsNoWindow(int argc, char **argv);

// Runs such a command line to its end; gives the exit status.
int runWithoutWindow(int argc, char **argv);

// For a windowed start, once the application exists: reads the options and opens the settings
// file into the window. Gives an exit status when the program should end at once (a wrong
// command line). A settings file that cannot be used is told on standard error and in a message
// box over the window, which then starts with its own settings.
std::optional<int> prepareWindow(TMainForm &window, const QStringList &arguments);

} // namespace SettingsCommandLine
