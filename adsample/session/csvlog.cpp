#include "csvlog.h"

#include "floattext.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace csv {

QString header()
{
    QStringList columns{QStringLiteral("time")};
    for (int k = 0; k < cardsession::MaxChannels; ++k)
        columns << QStringLiteral("ch%1_raw").arg(k) << QStringLiteral("ch%1_volts").arg(k);
    columns << QStringLiteral("dac0_volts") << QStringLiteral("dac1_volts");
    return columns.join(QLatin1Char(','));
}

QString timeText(const QDateTime &time, int microsecond)
{
    const QLatin1Char zero('0');
    const QTime clock = time.time();
    const int offsetMinutes = time.offsetFromUtc() / 60;
    return QStringLiteral("%1T%2:%3:%4.%5%6%7:%8")
        .arg(time.date().toString(Qt::ISODate))
        .arg(clock.hour(), 2, 10, zero)
        .arg(clock.minute(), 2, 10, zero)
        .arg(clock.second(), 2, 10, zero)
        .arg(clock.msec() * 1000 + microsecond, 6, 10, zero)
        .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(offsetMinutes) / 60, 2, 10, zero)
        .arg(std::abs(offsetMinutes) % 60, 2, 10, zero);
}

QString row(const cardsession::Reading &reading)
{
    const QLocale point = QLocale::c();
    QStringList fields{timeText(reading.time, reading.microsecond)};
    for (int k = 0; k < cardsession::MaxChannels; ++k) {
        if (k < reading.channels)
            fields << QString::number(reading.raw[k]) << floatToText(reading.volts[k], point);
        else
            fields << QString() << QString();
    }
    for (const std::optional<double> &dac : {reading.dac0, reading.dac1})
        fields << (dac ? floatToText(*dac, point) : QString());
    return fields.join(QLatin1Char(','));
}

bool writeWhenRoom(int fd, const QByteArray &bytes, const RoomWait &roomWait)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A file on a disk always has room; a pipe has room for PIPE_BUF bytes once it tells so.
        pollfd room = {fd, POLLOUT, 0};
        const int ready = ::poll(&room, 1, 0);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 && (!roomWait || !roomWait(fd))) {
            errno = EAGAIN;
            return false;
        }
        if (ready <= 0)
            continue;
        const size_t piece = size_t(std::min<qsizetype>(bytes.size() - done, PIPE_BUF));
        const ssize_t written = ::write(fd, bytes.constData() + done, piece);
        if (written > 0)
            done += written;
        else if (written == 0 || (errno != EINTR && errno != EAGAIN))
            return false;
    }
    return true;
}

} // namespace csv

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CsvLog", text);
}

} // namespace

CsvLog::CsvLog()
    : CsvLog(fileio::SyncSchedule())
{
}

CsvLog::CsvLog(fileio::SyncSchedule schedule, Clock clock, DiskSync sync)
    : m_schedule(schedule)
    , m_clock(std::move(clock))
    , m_diskSync(std::move(sync))
{
}

CsvLog::~CsvLog()
{
    close();
}

bool CsvLog::dataSync(int fd)
{
    return ::fdatasync(fd) == 0;
}

bool CsvLog::open(const QString &path, QString &error, fileio::NoReader noReader,
                  const QString &header)
{
    close();
    auto named = std::make_unique<fileio::UserFile>(path);
    if (!named->open(noReader)) {
        error = tr("%1 cannot be opened for writing: %2.").arg(path, named->errorString());
        return false;
    }
    m_named = std::move(named);
    m_out = &m_named->device();
    // Opened by its name, the file is this program's own to make non-blocking: a FIFO that fills
    // between the look for room and the write then refuses the write instead of holding it.
    struct stat st = {};
    const int fd = m_out->handle();
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_name = path;
    // The new file takes the old one's place only once its header is on the disk; the rows then
    // go into it one by one.
    if (!writeLine(header, error)) {
        close();
        return false;
    }
    if (!m_named->commit()) {
        error = tr("%1 cannot be opened for writing: %2.").arg(path, m_named->errorString());
        close();
        return false;
    }
    m_sync = true;
    return true;
}

bool CsvLog::open(std::FILE *stream, const QString &name, QString &error)
{
    close();
    if (!m_stream.open(stream, QIODevice::WriteOnly)) {
        error = tr("%1 cannot be written: %2.").arg(name, m_stream.errorString());
        return false;
    }
    m_out = &m_stream;
    m_name = name;
    m_sync = false;
    return writeLine(csv::header(), error);
}

bool CsvLog::append(const cardsession::Reading &reading, QString &error)
{
    return writeLine(csv::row(reading), error);
}

bool CsvLog::sync(QString &error)
{
    if (!m_schedule.pending())
        return true;
    const auto now = m_clock();
    // A FIFO or a device written into takes no sync (EINVAL): it has no disk of ours to reach.
    if (m_out && !m_diskSync(m_out->handle()) && errno != EINVAL) {
        return writeFailed(QString::fromLocal8Bit(std::strerror(errno)), error);
    }
    m_schedule.synced(now);
    return true;
}

void CsvLog::close()
{
    QString ignored;
    sync(ignored);
    m_schedule = fileio::SyncSchedule(m_schedule.interval());
    m_sync = false;
    if (m_stream.isOpen())
        m_stream.close();
    m_named.reset();
    m_out = nullptr;
    m_name.clear();
}

bool CsvLog::writeFailed(const QString &reason, QString &error) const
{
    // A file keeps what was written into it; a pipe, a FIFO or a device has handed it on.
    struct stat st = {};
    const bool keeps = m_out && ::fstat(m_out->handle(), &st) == 0 && S_ISREG(st.st_mode);
    error =
        keeps ? tr("Writing %1 failed: %2. The lines written before are kept.").arg(m_name, reason)
              : tr("Writing %1 failed: %2.").arg(m_name, reason);
    return false;
}

bool CsvLog::writeLine(const QString &line, QString &error)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (!m_out) {
        error = tr("No log file is open.");
        return false;
    }
    // Written past the device's buffer, which stays empty, so that no line waits for room.
    if (!csv::writeWhenRoom(m_out->handle(), bytes, m_roomWait)) {
        const int cause = errno;
        return writeFailed(cause == EAGAIN ? tr("the program reading it does not keep up")
                                           : QString::fromLocal8Bit(std::strerror(cause)),
                           error);
    }
    // On the disk, not only in the system's cache, as often as the schedule asks.
    if (m_sync && m_schedule.lineWritten(m_clock()))
        return sync(error);
    return true;
}
