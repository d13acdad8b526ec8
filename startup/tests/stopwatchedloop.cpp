// A program that stops on a signal as both windows' programs do, for tst_quitonsignal. Once its
// event loop runs it says "running" on standard output; given "stuck", its event loop's thread
// then blocks in a read of standard input, which the test never writes (as a window's thread
// waits on a file that never answers), so that only the watch can end it.
#include "quitonsignal.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool stuck = argc > 1 && std::strcmp(argv[1], "stuck") == 0;
    if (!startup::quitOnTerminationSignals())
        return 3;
    QTimer::singleShot(0, [stuck] {
        std::fputs("running\n", stdout);
        std::fflush(stdout);
        char byte = 0;
        if (stuck && read(STDIN_FILENO, &byte, 1) >= 0)
            std::fputs("the read returned\n", stderr);
    });
    return startup::runEventLoop();
}
