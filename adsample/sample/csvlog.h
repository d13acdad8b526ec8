#pragma once

#include "cardsession.h"
#include "userfile.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <memory>

// The readings as comma-separated values: one header line naming the columns, then one line per
// poll with the local time (ISO 8601 with milliseconds), each channel's raw result and volts,
// and the volts of both DACs. Numbers always use a point; a channel an 8-channel card does not
// poll has empty fields, so every line has the same columns.
namespace csv {

QString header();
QString row(const cardsession::Reading &reading);

} // namespace csv

// A file the readings are written to, one line per poll, each on the disk before the next poll,
// so a crash or a power cut loses at most the line being written.
class CsvLog
{
public:
    // Starts the file with the header line, written as fileio::UserFile writes: an existing
    // regular file is replaced once the header is on the disk, and kept when that fails; a FIFO
    // or a device is written into. False with the reason when that fails.
    bool open(const QString &path, QString &error,
              fileio::NoReader noReader = fileio::NoReader::Fail);
    // Writes to an open C stream (standard output) instead of a file.
    bool open(std::FILE *stream, const QString &name, QString &error);
    // One line for the poll; false with the reason when it could not be written whole.
    bool append(const cardsession::Reading &reading, QString &error);
    void close();

    bool isOpen() const { return m_out && m_out->isOpen(); }
    const QString &name() const { return m_name; }

private:
    bool writeLine(const QString &line, QString &error);

    QFile m_stream;
    std::unique_ptr<fileio::UserFile> m_named;
    QFileDevice *m_out = nullptr; // one of the two above
    QString m_name;
    bool m_sync = false;
};
