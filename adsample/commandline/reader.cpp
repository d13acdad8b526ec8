#include "reader.h"

#include "cardsession.h"
#include "consolerun.h"
#include "csvlog.h"
#include "floattext.h"
#include "selftest.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

using Clock = fileio::SyncSchedule::Clock;

constexpr int ReadingError = 1; // the ports were refused or the output could not be written

// A disk sync takes milliseconds, far longer than a poll: a file's rows go to the disk at most
// once a second, so a power cut loses at most the last second of rows.
constexpr std::chrono::milliseconds SyncInterval{1000};

QString tr(const char *text)
{
    return QCoreApplication::translate("reader", text);
}

// One line on standard error, however the message was worded.
void tell(const adsample::CommandLine &command, QString message)
{
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n", qPrintable(command.program), qPrintable(message));
}

int fail(const adsample::CommandLine &command, const QString &message)
{
    tell(command, message);
    return ReadingError;
}

} // namespace

int runReader(int argc, char *argv[], const adsample::CommandLine &command)
{
    ConsoleRun run(argc, argv);
    StopSignals &stops = run.stops();
    const adsample::ReadOptions &options = command.read;
    // Begin first, so that refused ports leave an existing output file as it was.
    QString refusal;
    std::optional<vxcard::Card> begun = cardsession::begin(options.base, refusal);
    if (!begun)
        return fail(command, refusal);
    vxcard::Card &card = *begun;
    if (!card.answers())
        tell(command, cardsession::noCardMessage(options.base, uint16_t(card.configuration())));
    // The outputs' volts are checked against the ranges Begin read, before any is written.
    double written[2] = {options.dac0Volts, options.dac1Volts};
    for (int dac : {0, 1}) {
        const double fullScale = card.dacFullScale(dac);
        if (written[dac] < 0 || written[dac] > fullScale) {
            return adsample::reportWrongCommandLine(
                command.program,
                tr("--dac%1 %2 is outside DAC %1's range of 0 to %3 volts that the card at %4 "
                   "reports.")
                    .arg(dac)
                    .arg(floatToText(written[dac], QLocale::c()))
                    .arg(fullScale)
                    .arg(QString::number(options.base, 16).toUpper()));
        }
        // The full scale itself has no code of its own: the highest code is as near as it gets.
        written[dac] = std::min(written[dac], card.dacTop(dac));
    }
    // A read that drove an output leaves both at 0 V when it ends, by its count or by a signal;
    // at 0 V throughout, the last poll has already left them there.
    const bool driven = written[0] != 0 || written[1] != 0;
    const auto bothToZero = [&] {
        QString ignored; // a refusal ends the read by its own message
        if (cardsession::setDac(card, 0, 0, ignored))
            cardsession::setDac(card, 1, 0, ignored);
    };
    const auto zeroOutputs = [&] {
        if (driven)
            bothToZero();
    };
    // Also when a row cannot be written: the read ends, and so does what it drove.
    const auto outputsBack = qScopeGuard(zeroOutputs);
    CsvLog log{fileio::SyncSchedule(SyncInterval)};
    // A row that waits for room in a pipe or FIFO whose reader does not read takes the stop
    // signals meanwhile, as every other wait does: the rows before stay whole.
    int stopWhileWriting = 0;
    log.setRoomWait([&](int fd) {
        stopWhileWriting = stops.waitForRoom(fd);
        return stopWhileWriting == 0;
    });
    QString error;
    // A FIFO is waited on until its reader comes, as a shell's redirection would. Begin has set
    // no output, so a stop meanwhile finds them as the card had them: they are set to 0 V, as
    // every stop leaves them.
    FifoReaderWait fifo;
    if (const int signalNumber = fifo.wait(options.csvPath, stops)) {
        bothToZero();
        stops.endBy(signalNumber);
    }
    const bool opened =
        !options.csvPath.isEmpty()
            ? log.open(options.csvPath, error,
                       fifo.readerCame() ? fileio::NoReader::Fail : fileio::NoReader::Wait)
            : log.open(stdout, tr("standard output"), error);
    fifo.release();
    // Rows not yet on the disk go there before the program ends by the signal.
    const auto stopIf = [&](int signalNumber) {
        if (signalNumber != 0) {
            zeroOutputs();
            log.close();
            stops.endBy(signalNumber);
        }
    };
    // A write that did not end by a stop ends the read with its reason.
    const auto writeFailed = [&] {
        stopIf(stopWhileWriting);
        return fail(command, error);
    };
    if (!opened)
        return writeFailed();
    // A poll writes the outputs after it has read the inputs. So that the first row, too, reads
    // the inputs with the outputs at the volts it names, 0 V included (another program may have
    // left them anywhere), they are set once before it and given the time an output takes to
    // settle.
    if (!cardsession::setDac(card, 0, written[0], refusal) ||
        !cardsession::setDac(card, 1, written[1], refusal))
        return fail(command, refusal);
    stopIf(stops.waitUntil(Clock::now() + selftest::SettleTime));
    for (int i = 0; i < options.polls; ++i) {
        const Clock::time_point next =
            Clock::now() + std::chrono::milliseconds(i > 0 ? options.pauseMs : 0);
        // Rows that wait for the disk are synced when due, though the next poll comes later.
        while (log.syncDue() < next) {
            stopIf(stops.waitUntil(log.syncDue()));
            if (!log.sync(error))
                return writeFailed();
        }
        stopIf(stops.waitUntil(next));
        cardsession::Reading reading;
        if (!cardsession::pollWriting(card, written[0], written[1], reading, refusal))
            return fail(command, refusal);
        if (!log.append(reading, error))
            return writeFailed();
    }
    if (!log.sync(error))
        return writeFailed();
    return 0;
}
