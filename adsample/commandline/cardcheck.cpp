/*
 * Turns a parsed check command into an exit status: it reads the settings file, compares the card
 * with it, then writes the report to standard output and error messages to standard error.
 */
#include "cardcheck.h"

#include "cardsettings.h"
#include "plancheck.h"
#include "programarguments.h"
#include "toolkitmessages.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int CheckFailed = 1;

} // namespace

int runCardCheck(int argc, char *argv[], const adsample::CommandLine &command)
{
    // Comes before the application object, whose constructor may already print messages.
    startup::silenceToolkitMessages();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("adsample"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ADSAMPLE_VERSION));

    // The plan is read whole before the card is touched.
    const adsample::CheckOptions &options = command.check;
    QString error;
    const std::optional<CardSettings> read = readSettingsFile(options.planFile, error);
    if (!read) {
        startup::writeWhole(stderr, QStringLiteral("%1: %2\n").arg(command.program, error));
        return adsample::WrongCommandLine;
    }
    const CardSettings &plan = *read;
    // An address on the command line wins over the file's: with 340 given and 0x300 in the file,
    // the check uses 0x340.
    const plancheck::Report report =
        plancheck::check(plan, options.base.value_or(uint16_t(plan.baseAddress)));
    // The verdict is what the check is for: a report not written whole is a failure.
    if (!startup::writeWhole(stdout, plancheck::reportText(report, options.planFile))) {
        // errno is read while the message is built, before this second write can change it.
        startup::writeWhole(
            stderr,
            QStringLiteral("%1: %2\n").arg(command.program, startup::reportNotWritten(errno)));
        return CheckFailed;
    }
    if (!report.refusal.isEmpty())
        startup::writeWhole(stderr,
                            QStringLiteral("%1: %2\n").arg(command.program, report.refusal));
    // Any nonzero report status becomes 1, which keeps 2 for an unusable settings file.
    return report.exitStatus() == 0 ? 0 : CheckFailed;
}
