#include "errorbox.h"
#include "platformchoice.h"
#include "programarguments.h"
#include "quitonsignal.h"
#include "settingscommandline.h"
#include "settingsfilemenu.h"
#include "tmainform.h"
#include "uncovereddialogs.h"

#include <QApplication>

#include <csignal>

int main(int argc, char **argv)
{
    startup::holdClosedStandardDescriptors();
    // A reader that goes away (a pipe into head, a FIFO whose reader quits) makes the write fail
    // with a message and status 1, as a full disk does, instead of ending the program silently.
    std::signal(SIGPIPE, SIG_IGN);
    // The command line is read before anything reaches for a display: help, version, a wrong
    // command line and the jumper sheet are answered without a window, on a text console too.
    SettingsCommandLine::Options options;
    const QString program = startup::programName(argc, argv, QStringLiteral("Settings"));
    if (const auto status =
            SettingsCommandLine::read(startup::ownArguments(argc, argv), program, options))
        return *status;
    if (!options.exportSheet.isEmpty())
        return SettingsCommandLine::exportSheet(argc, argv, options);
    if (!startup::checkDisplay(program))
        return 1;

    startup::PlatformStartWatch platformStart(program);
    startup::applySettingsPlatform();
    QApplication app(argc, argv);
    platformStart.started();
    windowhelpers::setMessageBoxTitle(program);
    // The menu entry's id: on Wayland it gives the window its icon and groups it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vx8212.Settings"));
    startup::quitOnTerminationSignals();
    windowhelpers::keepDialogsUncovered();
    TMainForm mainForm;
    // The File menu's settings-file entries.
    auto *fileMenu = new SettingsFileMenu(&mainForm, mainForm);
    SettingsCommandLine::prepareWindow(mainForm, *fileMenu, options);
    mainForm.showMaximized();
    return startup::runEventLoop();
}
