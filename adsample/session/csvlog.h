#pragma once

#include "cardsession.h"
#include "syncschedule.h"
#include "userfile.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>

// The readings as comma-separated values: one header line naming the columns, then one line per
// poll with the local time (ISO 8601 with microseconds and the offset from UTC), each channel's
// raw result and volts, and the volts of both DACs. Numbers always use a point; a channel an
// 8-channel card does not poll has empty fields, so every line has the same columns.
namespace csv {

QString header();
// The line of one reading; a DAC whose volts the reading does not know has an empty field.
QString row(const cardsession::Reading &reading);
// A poll's time as its row gives it, "2026-03-04T05:06:07.089123+01:00": the offset makes the
// times of a log that runs across a change of the clock (summer time) follow each other, and
// the microseconds set apart polls that follow each other within a millisecond.
QString timeText(const QDateTime &time, int microsecond);

// The most bytes writeRow() writes.
inline constexpr int MaxRowBytes = 640;
// The line row() gives, written as ASCII into out (room for MaxRowBytes), without a newline;
// returns its length. A poll's line is made this way, in one buffer and without a QString, so
// that making it costs little beside the poll itself.
int writeRow(const cardsession::Reading &reading, char *out);

// Waits until fd has room for more bytes (a pipe or FIFO whose reader has not yet taken what came
// before): true when it has, false when the wait ended first and nothing more is to be written.
using RoomWait = std::function<bool(int fd)>;

// Writes bytes to fd whole, each piece only once fd has room for it, so that the write never
// blocks: where there is none, roomWait waits for it; without one, or when it gives up, the write
// ends with errno EAGAIN. A piece is at most as large as a pipe takes at once, so a line that
// size or shorter reaches a pipe whole or not at all. False, with errno set, when not all of
// bytes was written.
bool writeWhenRoom(int fd, const char *bytes, qsizetype size, const RoomWait &roomWait);
inline bool writeWhenRoom(int fd, const QByteArray &bytes, const RoomWait &roomWait)
{
    return writeWhenRoom(fd, bytes.constData(), bytes.size(), roomWait);
}

} // namespace csv

// A file the readings are written to, one line per poll. Each line is handed to the system whole
// as it is written, so a crash of the program loses nothing; it reaches the disk as the sync
// schedule says, so a power cut loses at most the lines of the last interval (with no interval,
// at most the line being written), never part of a line. Closing the log syncs what waits.
// A line never waits for room in a pipe, a FIFO or a device: one that finds none fails, as a
// window needs, unless a room wait is set.
class CsvLog
{
public:
    using Clock = std::function<fileio::SyncSchedule::Clock::time_point()>;
    // Forces the data written to an open file onto the disk; false with errno set on failure.
    using DiskSync = std::function<bool(int fd)>;

    // Every line synced as it is written: at one poll a second that costs little.
    CsvLog();
    // Lines synced at most once per interval of `schedule`, timed by `clock`, through `sync`.
    explicit CsvLog(fileio::SyncSchedule schedule, Clock clock = fileio::SyncSchedule::Clock::now,
                    DiskSync sync = dataSync);
    ~CsvLog();
    CsvLog(const CsvLog &) = delete;
    CsvLog &operator=(const CsvLog &) = delete;

    // Starts the file with the header line, written as fileio::UserFile writes: an existing
    // regular file is replaced once the header is on the disk, and kept when that fails; a FIFO
    // or a device is written into. False with the reason when that fails.
    bool open(const QString &path, QString &error,
              fileio::NoReader noReader = fileio::NoReader::Fail,
              const QString &header = csv::header());
    // Writes to an open C stream (standard output) instead of a file.
    bool open(std::FILE *stream, const QString &name, QString &error);
    // One line for the poll; false with the reason when it could not be written whole or
    // synced.
    bool append(const cardsession::Reading &reading, QString &error);
    // One line of other columns, for a file opened with their header.
    bool appendLine(const QString &line, QString &error) { return writeLine(line, error); }
    // When the lines not yet on the disk are to be synced by sync(); the clock's largest time
    // when none wait.
    fileio::SyncSchedule::Clock::time_point syncDue() const { return m_schedule.due(); }
    // Syncs the lines not yet on the disk; false with the reason when that fails.
    bool sync(QString &error);
    // Syncs what waits (a failure is not told: use sync() first to hear of it) and closes.
    void close();

    // How a line that finds no room in a pipe, a FIFO or a device waits for it; the wait may end
    // without room (a stop), and the line then fails, not written.
    void setRoomWait(csv::RoomWait wait) { m_roomWait = std::move(wait); }

    bool isOpen() const { return m_out && m_out->isOpen(); }
    const QString &name() const { return m_name; }

    // fdatasync(); the default DiskSync.
    static bool dataSync(int fd);

private:
    bool writeLine(const QString &line, QString &error);
    // Writes size bytes, a line with its newline.
    bool writeBytes(const char *bytes, qsizetype size, QString &error);
    bool writeFailed(const QString &reason, QString &error) const;

    QFile m_stream;
    std::unique_ptr<fileio::UserFile> m_named;
    QFileDevice *m_out = nullptr; // one of the two above
    QString m_name;
    bool m_sync = false; // false for standard output: a pipe or terminal has no disk to reach
    fileio::SyncSchedule m_schedule;
    Clock m_clock;
    DiskSync m_diskSync;
    csv::RoomWait m_roomWait;
};
