/*
 * Turns readings into lines of comma-separated text and writes them to a file or an open stream.
 * Both open() functions close what was open, set the name and the sync choice, and send the header
 * through writeLine(), which append() uses for each row as well. One QFile serves both kinds of
 * output, and m_sync tells them apart.
 */
#include "csvlog.h"

#include "floattext.h"

#include <QCoreApplication>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace csv {

QString header()
{
    QStringList columns{QStringLiteral("time")};
    // row() must add its fields in this same order and number: the time, two for each of the 16
    // channels and two for the DACs, 35 in all.
    for (int k = 0; k < cardsession::MaxChannels; ++k)
        columns << QStringLiteral("ch%1_raw").arg(k) << QStringLiteral("ch%1_volts").arg(k);
    columns << QStringLiteral("dac0_volts") << QStringLiteral("dac1_volts");
    return columns.join(QLatin1Char(','));
}

QString row(const cardsession::Reading &reading)
{
    // Fields are joined without quoting, so a locale with a decimal comma would split one number
    // into two columns.
    const QLocale point = QLocale::c();
    QStringList fields{reading.time.toString(Qt::ISODateWithMs)};
    for (int k = 0; k < cardsession::MaxChannels; ++k) {
        if (k < reading.channels)
            fields << QString::number(reading.raw[k]) << floatToText(reading.volts[k], point);
        else
            fields << QString() << QString();
    }
    fields << floatToText(reading.dac0, point) << floatToText(reading.dac1, point);
    return fields.join(QLatin1Char(','));
}

} // namespace csv

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CsvLog", text);
}

} // namespace

bool CsvLog::open(const QString &path, QString &error)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Both values go into one arg() call, so a "%2" within the path is not taken for a
        // placeholder.
        error = tr("%1 cannot be opened for writing: %2.").arg(path, m_file.errorString());
        return false;
    }
    // Set before the header is written, because writeLine() names the output in its messages. If
    // the header fails the file is still open, and the caller has to close it.
    m_name = path;
    m_sync = true;
    return writeLine(csv::header(), error);
}

bool CsvLog::open(std::FILE *stream, const QString &name, QString &error)
{
    close();
    // Opened this way, QFile does not own the stream: closing the log leaves the stream itself
    // open.
    if (!m_file.open(stream, QIODevice::WriteOnly)) {
        error = tr("%1 cannot be written: %2.").arg(name, m_file.errorString());
        return false;
    }
    m_name = name;
    m_sync = false; // a pipe or terminal has no disk to reach
    return writeLine(csv::header(), error);
}

bool CsvLog::append(const cardsession::Reading &reading, QString &error)
{
    return writeLine(csv::row(reading), error);
}

void CsvLog::close()
{
    // Closing a log that is not open is harmless, which lets open() begin with it.
    if (m_file.isOpen())
        m_file.close();
    m_name.clear();
}

bool CsvLog::writeLine(const QString &line, QString &error)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    // QFile buffers, so the flush brings out a failed write now, and it must come before the sync,
    // which reaches only what the system already has.
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        error = tr("Writing %1 failed: %2. The lines written before are kept.")
                    .arg(m_name, m_file.errorString());
        return false;
    }
    // On the disk, not only in the system's cache, so a power cut loses at most this line.
    if (m_sync && ::fdatasync(m_file.handle()) != 0 && errno != EINVAL) {
        // The reason comes from errno because QFile took no part in the sync and its errorString()
        // would not know of it.
        error = tr("Writing %1 failed: %2. The lines written before are kept.")
                    .arg(m_name, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}
