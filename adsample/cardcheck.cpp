#include "cardcheck.h"

#include "cardsettings.h"
#include "plancheck.h"
#include "toolkitmessages.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int CheckFailed = 1;

// False, with errno set, when the text could not be written whole.
bool print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool whole =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    return std::fflush(stream) == 0 && whole;
}

} // namespace

int runCardCheck(int argc, char *argv[], const adsample::CommandLine &command)
{
    startup::silenceToolkitMessages();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("adsample"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ADSAMPLE_VERSION));

    // The plan is read whole before the card is touched.
    const adsample::CheckOptions &options = command.check;
    QString error;
    const std::optional<CardSettings> read = readSettingsFile(options.planFile, error);
    if (!read) {
        print(stderr, QStringLiteral("%1: %2\n").arg(command.program, error));
        return adsample::WrongCommandLine;
    }
    const CardSettings &plan = *read;
    const plancheck::Report report =
        plancheck::check(plan, options.base.value_or(uint16_t(plan.baseAddress)));
    // The verdict is what the check is for: a report not written whole is a failure.
    if (!print(stdout, plancheck::reportText(report, options.planFile))) {
        const QString cause = QString::fromLocal8Bit(std::strerror(errno));
        print(stderr, QStringLiteral("%1: %2\n")
                          .arg(command.program,
                               QCoreApplication::translate(
                                   "cardcheck", "Writing the report to standard output failed: %1.")
                                   .arg(cause)));
        return CheckFailed;
    }
    if (!report.refusal.isEmpty())
        print(stderr, QStringLiteral("%1: %2\n").arg(command.program, report.refusal));
    return report.exitStatus() == 0 ? 0 : CheckFailed;
}
