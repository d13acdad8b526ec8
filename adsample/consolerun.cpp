#include "consolerun.h"

#include "toolkitmessages.h"

namespace {

// The toolkit is quiet before the application object, which may already speak.
int &quietToolkit(int &argc)
{
    startup::silenceToolkitMessages();
    return argc;
}

} // namespace

ConsoleRun::ConsoleRun(int &argc, char **argv)
    : m_app(quietToolkit(argc), argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("adsample"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ADSAMPLE_VERSION));
    if (const int signalNumber = m_stops.waitUntil(StopSignals::Clock::now()))
        m_stops.endBy(signalNumber);
}
