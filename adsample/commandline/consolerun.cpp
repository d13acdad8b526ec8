#include "consolerun.h"

#include "toolkitmessages.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

int FifoReaderWait::wait(const QString &path, StopSignals &stops)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return 0;
    // Without a reader a FIFO refuses to open for writing without blocking; a reader waiting in
    // its own open counts as one.
    constexpr std::chrono::milliseconds Retry{10};
    for (;;) {
        m_fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (m_fd >= 0 || (errno != ENXIO && errno != EINTR))
            return 0;
        if (const int signalNumber = stops.waitUntil(StopSignals::Clock::now() + Retry))
            return signalNumber;
    }
}

void FifoReaderWait::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
