#include "reader.h"

#include "cardsession.h"
#include "csvlog.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {

constexpr int ReadingError = 1; // the ports were refused or the output could not be written

QString tr(const char *text)
{
    return QCoreApplication::translate("reader", text);
}

// One line on standard error, however the message was worded.
int fail(const adsample::CommandLine &command, QString message)
{
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n", qPrintable(command.program), qPrintable(message));
    return ReadingError;
}

} // namespace

int runReader(const adsample::CommandLine &command)
{
    const adsample::ReadOptions &options = command.read;
    // Begin first, so that refused ports leave an existing output file as it was.
    const cardsession::BeginResult started = cardsession::begin(options.base);
    if (!started.refusal.isEmpty())
        return fail(command, started.refusal);
    CsvLog log;
    QString error;
    const bool opened = !options.csvPath.isEmpty() ? log.open(options.csvPath, error)
                                                   : log.open(stdout, tr("standard output"), error);
    if (!opened)
        return fail(command, error);
    for (int i = 0; i < options.polls; ++i) {
        if (i > 0 && options.pauseMs > 0)
            QThread::msleep(static_cast<unsigned long>(options.pauseMs));
        cardsession::Reading reading;
        if (const QString refusal = cardsession::poll(started.channelCount, 0, 0, reading);
            !refusal.isEmpty())
            return fail(command, refusal);
        if (!log.append(reading, error))
            return fail(command, error);
    }
    return 0;
}
