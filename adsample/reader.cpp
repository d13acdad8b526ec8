#include "reader.h"

#include "cardsession.h"
#include "csvlog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

constexpr int UsageError = 2;   // a bad argument or address
constexpr int ReadingError = 1; // the ports were refused or the output could not be written
constexpr int MaxIntervalMs = 24 * 60 * 60 * 1000;

QString tr(const char *text)
{
    return QCoreApplication::translate("reader", text);
}

// One line on standard error, however the message was worded.
int fail(int status, QString message)
{
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(message));
    return status;
}

bool parseWhole(const QString &text, int min, int max, int &value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || v < min || v > max || text.startsWith(QLatin1Char('+')))
        return false;
    value = v;
    return true;
}

} // namespace

bool wantsReader(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"--read", "--help", "-h", "--help-all", "--version", "-v"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    }
    return false;
}

int runReader()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Test program for the VX-8212 card. Without --read it opens its window; with --read "
           "it polls the card's analog inputs without any window and prints comma-separated "
           "values: one header line, then per poll the local time, each channel's raw result "
           "and volts, and the volts written to both DACs (0 V, as the window's step 0)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption read(QStringLiteral("read"),
                                  tr("Read the card without a window and print the readings."));
    const QCommandLineOption address(QStringLiteral("address"),
                                     tr("The card's base I/O address in hexadecimal (300)."),
                                     tr("HEX"), QStringLiteral("300"));
    const QCommandLineOption count(QStringLiteral("count"), tr("Number of polls (1)."), tr("N"),
                                   QStringLiteral("1"));
    const QCommandLineOption interval(QStringLiteral("interval-ms"),
                                      tr("Milliseconds between polls (1000)."), tr("MS"),
                                      QStringLiteral("1000"));
    const QCommandLineOption csvFile(QStringLiteral("csv"),
                                     tr("Write the readings to FILE instead of standard output."),
                                     tr("FILE"));
    parser.addOptions({read, address, count, interval, csvFile});

    if (!parser.parse(QCoreApplication::arguments()))
        return fail(UsageError, parser.errorText());
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (!parser.isSet(read))
        return fail(UsageError, tr("the options --address, --count, --interval-ms and --csv "
                                   "need --read."));
    if (!parser.positionalArguments().isEmpty())
        return fail(UsageError,
                    tr("unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));

    const QString addressText = parser.value(address);
    const std::optional<uint32_t> typed = cardsession::parseHexAddress(addressText);
    if (!typed)
        return fail(UsageError, cardsession::invalidAddressMessage(addressText));
    const auto base = static_cast<uint16_t>(*typed & 0xFFFF);
    if (const QString outside = cardsession::addressRangeMessage(base); !outside.isEmpty())
        return fail(UsageError, outside);
    int polls = 0;
    if (!parseWhole(parser.value(count), 1, 1000000000, polls))
        return fail(UsageError, tr("--count needs a whole number of polls from 1 up, not '%1'.")
                                    .arg(parser.value(count)));
    int pause = 0;
    if (!parseWhole(parser.value(interval), 0, MaxIntervalMs, pause))
        return fail(UsageError,
                    tr("--interval-ms needs a whole number of milliseconds from 0 to %1, not "
                       "'%2'.")
                        .arg(MaxIntervalMs)
                        .arg(parser.value(interval)));

    // Begin first, so that refused ports leave an existing output file as it was.
    const cardsession::BeginResult started = cardsession::begin(base);
    if (!started.refusal.isEmpty())
        return fail(ReadingError, started.refusal);
    CsvLog log;
    QString error;
    // A FIFO is waited on until its reader comes, as a shell's redirection would.
    const bool opened = parser.isSet(csvFile)
                            ? log.open(parser.value(csvFile), error, fileio::NoReader::Wait)
                            : log.open(stdout, tr("standard output"), error);
    if (!opened)
        return fail(ReadingError, error);
    for (int i = 0; i < polls; ++i) {
        if (i > 0 && pause > 0)
            QThread::msleep(static_cast<unsigned long>(pause));
        cardsession::Reading reading;
        if (const QString refusal = cardsession::poll(started.channelCount, 0, 0, reading);
            !refusal.isEmpty())
            return fail(ReadingError, refusal);
        if (!log.append(reading, error))
            return fail(ReadingError, error);
    }
    return 0;
}
