#pragma once

#include "stopsignals.h"

#include <QCoreApplication>
#include <QString>

// What a command-line run of the card (--read, --selftest) sets up before it touches the card:
// the stop signals held back before the application object exists, so that no thread of it
// takes one; the toolkit kept quiet; the application object with the program's names; and the
// end by a stop signal that came meanwhile.
class ConsoleRun
{
public:
    ConsoleRun(int &argc, char **argv);
    ConsoleRun(const ConsoleRun &) = delete;
    ConsoleRun &operator=(const ConsoleRun &) = delete;

    StopSignals &stops() { return m_stops; }

private:
    StopSignals m_stops;
    QCoreApplication m_app;
};

// Opening a FIFO for writing waits until a program opens it for reading, as a shell's
// redirection does; here a stop signal that comes meanwhile ends the wait at once, which a
// blocking open would hold back. Until release(), the FIFO stays open for writing, so that its
// reader does not see it end before the file is opened again.
class FifoReaderWait
{
public:
    FifoReaderWait() = default;
    ~FifoReaderWait() { release(); }
    FifoReaderWait(const FifoReaderWait &) = delete;
    FifoReaderWait &operator=(const FifoReaderWait &) = delete;

    // Waits when path names a FIFO (through links too) that no program reads from yet. Returns
    // the stop signal that ended the wait, or 0: a reader came, or there is nothing to wait for
    // (opening the file then tells why it cannot be written).
    int wait(const QString &path, StopSignals &stops);
    // Whether a reader came: the file is then opened without waiting again, and a reader that
    // has gone meanwhile is told as an error rather than waited for anew.
    bool readerCame() const { return m_fd >= 0; }
    void release();

private:
    int m_fd = -1;
};
