#include "cardcheck.h"
#include "commandline.h"
#include "errorbox.h"
#include "platformchoice.h"
#include "programarguments.h"
#include "quitonsignal.h"
#include "reader.h"
#include "sample0.h"
#include "selftestrunner.h"
#include "uncovereddialogs.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    startup::holdClosedStandardDescriptors();
    // A write to a pipe or FIFO whose reader has gone fails as a write to a full disk does and is
    // told as that is (a run that drove the outputs sets them to 0 V); the signal would end the
    // program on the spot, without a word and with the outputs as they were.
    std::signal(SIGPIPE, SIG_IGN);
    // The command line is read before anything reaches for a display, so that a wrong one is
    // told on a text console too, and the reader and the card check run without any windowing
    // system.
    const QString program = startup::programName(argc, argv, QStringLiteral("adsample"));
    QString wrong;
    const std::optional<adsample::CommandLine> read =
        adsample::readCommandLine(startup::ownArguments(argc, argv), program, wrong);
    if (!read)
        return adsample::reportWrongCommandLine(program, wrong);
    const adsample::CommandLine &command = *read;
    switch (command.mode) {
    case adsample::Mode::Help:
        return startup::printToStandardOutput(command.program, command.text) ? 0 : 1;
    case adsample::Mode::Version:
        return startup::printToStandardOutput(
                   command.program,
                   QStringLiteral("%1 %2\n").arg(command.program, QStringLiteral(ADSAMPLE_VERSION)))
                   ? 0
                   : 1;
    case adsample::Mode::Read:
        return runReader(argc, argv, command);
    case adsample::Mode::Check:
        return runCardCheck(argc, argv, command);
    case adsample::Mode::SelfTest:
        return runSelfTest(argc, argv, command);
    case adsample::Mode::Window:
        break;
    }
    if (!startup::checkDisplay(command.program))
        return 1;
    startup::PlatformStartWatch platformStart(command.program);
    QApplication app(argc, argv);
    platformStart.started();
    windowhelpers::setMessageBoxTitle(command.program);
    QApplication::setApplicationName(QStringLiteral("adsample"));
    QApplication::setApplicationVersion(QStringLiteral(ADSAMPLE_VERSION));
    // The menu entry's id: on Wayland it gives the window its icon and groups it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vx8212.AdSample"));
    startup::quitOnTerminationSignals();
    windowhelpers::keepDialogsUncovered();
    TMainFomr window;
    window.show();
    return startup::runEventLoop();
}
