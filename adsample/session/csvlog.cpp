#include "csvlog.h"

#include "floattext.h"

#include <QCoreApplication>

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

namespace {

// The characters of the longest time writeTime() writes.
constexpr int MaxTimeBytes = 64;

char *writeDigits(char *out, int value, int width)
{
    for (int k = width - 1; k >= 0; --k) {
        out[k] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// The time in its written form the long way, for a date that has no four-digit year.
QString longTimeText(const QDateTime &time, int microsecond)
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

// Writes the time as timeText() gives it into out (room for MaxTimeBytes); returns the end.
// The local date and time are worked out from the moment and its offset from UTC, the civil
// calendar's days counted in eras of 400 years, without asking the time zone again.
char *writeTime(char *out, const QDateTime &time, int microsecond)
{
    const qint64 dayMs = 86400000;
    const int offset = time.isValid() ? time.offsetFromUtc() : 0;
    const qint64 localMs = time.toMSecsSinceEpoch() + qint64(offset) * 1000;
    const qint64 days = localMs / dayMs - (localMs % dayMs < 0 ? 1 : 0);
    const qint64 msOfDay = localMs - days * dayMs;
    // Days since 0000-03-01, so that a leap day ends its year.
    const qint64 shifted = days + 719468;
    const qint64 era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const qint64 dayOfEra = shifted - era * 146097;
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    if (!time.isValid() || year < 1 || year > 9999) {
        const QByteArray text = longTimeText(time, microsecond).toLatin1().left(MaxTimeBytes);
        std::memcpy(out, text.constData(), size_t(text.size()));
        return out + text.size();
    }
    const int milliseconds = int(msOfDay);
    out = writeDigits(out, int(year), 4);
    *out++ = '-';
    out = writeDigits(out, month, 2);
    *out++ = '-';
    out = writeDigits(out, day, 2);
    *out++ = 'T';
    out = writeDigits(out, milliseconds / 3600000, 2);
    *out++ = ':';
    out = writeDigits(out, milliseconds / 60000 % 60, 2);
    *out++ = ':';
    out = writeDigits(out, milliseconds / 1000 % 60, 2);
    *out++ = '.';
    out = writeDigits(out, milliseconds % 1000 * 1000 + microsecond, 6);
    const int offsetMinutes = offset / 60;
    *out++ = offsetMinutes < 0 ? '-' : '+';
    out = writeDigits(out, std::abs(offsetMinutes) / 60, 2);
    *out++ = ':';
    return writeDigits(out, std::abs(offsetMinutes) % 60, 2);
}

// Writes a result word in decimal; returns the end.
char *writeWord(char *out, uint16_t value)
{
    char digits[5];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

} // namespace

QString timeText(const QDateTime &time, int microsecond)
{
    char text[MaxTimeBytes];
    return QString::fromLatin1(text, writeTime(text, time, microsecond) - text);
}

int writeRow(const cardsession::Reading &reading, char *out)
{
    static_assert(MaxRowBytes >= MaxTimeBytes + cardsession::MaxChannels * (2 + 5 + MaxFloatChars) +
                                     2 * (1 + MaxFloatChars));
    char *p = writeTime(out, reading.time, reading.microsecond);
    for (int k = 0; k < cardsession::MaxChannels; ++k) {
        *p++ = ',';
        if (k < reading.channels)
            p = writeWord(p, reading.raw[k]);
        *p++ = ',';
        if (k < reading.channels)
            p += floatToChars(reading.volts[k], p);
    }
    for (const std::optional<double> *dac : {&reading.dac0, &reading.dac1}) {
        *p++ = ',';
        if (*dac)
            p += floatToChars(**dac, p);
    }
    return int(p - out);
}

QString row(const cardsession::Reading &reading)
{
    char text[MaxRowBytes];
    return QString::fromLatin1(text, writeRow(reading, text));
}

bool writeWhenRoom(int fd, const char *bytes, qsizetype size, const RoomWait &roomWait)
{
    qsizetype done = 0;
    while (done < size) {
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
        const size_t piece = size_t(std::min<qsizetype>(size - done, PIPE_BUF));
        const ssize_t written = ::write(fd, bytes + done, piece);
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
    char line[csv::MaxRowBytes + 1];
    const int size = csv::writeRow(reading, line);
    line[size] = '\n';
    return writeBytes(line, size + 1, error);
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
    return writeBytes(bytes.constData(), bytes.size(), error);
}

bool CsvLog::writeBytes(const char *bytes, qsizetype size, QString &error)
{
    if (!m_out) {
        error = tr("No log file is open.");
        return false;
    }
    // Written past the device's buffer, which stays empty, so that no line waits for room.
    if (!csv::writeWhenRoom(m_out->handle(), bytes, size, m_roomWait)) {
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
