#pragma once

#include "stopsignals.h"

#include <QCoreApplication>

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
