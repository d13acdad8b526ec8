#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
class SettingsFileMenu;

// The program's command line:
//   --open FILE            start with the settings of FILE
//   --export-sheet PDF     write the jumper sheet of those settings to PDF and end, without any
//                          window; an existing PDF is replaced only by a complete new one,
//                          a FIFO or a device (/dev/stdout) receives it
//   --help, --version
// Exit status: 0 on success, 1 when the work failed, 2 for a wrong command line.
namespace SettingsCommandLine {

struct Options
{
    QString program;     // the name the program was started by, which every message starts with
    QString open;        // the settings file to start with; empty for none
    QString exportSheet; // the PDF to write without a window; empty to open the window
};

// Reads the program's own arguments (argv[0] first, without the toolkit's options) before any
// application object exists, so that it needs no display. Help, version and a wrong command
// line are answered here, on standard output or standard error, and give the exit status.
std::optional<int> read(const QStringList &arguments, const QString &program, Options &options);

// Writes the jumper sheet of options.exportSheet from the settings of options.open, or else those
// the window shows when it opens, without any window or display; gives the exit status. Creates
// the application object itself from argc and argv.
int exportSheet(int argc, char **argv, const Options &options);

// For a windowed start, once the application exists: opens the settings file of --open into the
// window as its File menu's Open Settings does, so that Save Settings As offers that file and the
// jumper sheet names it. A settings file that cannot be used is told on standard error and, once
// the window is on the screen, in a message box over it; the window starts with its own settings.
void prepareWindow(QWidget &window, SettingsFileMenu &fileMenu, const Options &options);

} // namespace SettingsCommandLine
