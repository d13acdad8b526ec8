#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// A file whose name is not valid UTF-8 (byte E9 of Latin-1, say), which Qt's file classes can
// neither name nor list nor remove: made, read and removed through the system's calls. The
// command lines of both programs are tried with such a name.
class ByteNamedFile
{
public:
    ByteNamedFile(const QString &folder, const QByteArray &name)
        : m_path(QFile::encodeName(folder) + '/' + name)
    {
    }
    ~ByteNamedFile() { ::unlink(m_path.constData()); }
    ByteNamedFile(const ByteNamedFile &) = delete;
    ByteNamedFile &operator=(const ByteNamedFile &) = delete;

    QByteArray path() const { return m_path; }

    bool write(const QByteArray &content) const
    {
        const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written = fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) ==
                                            ssize_t(content.size());
        if (fd >= 0)
            ::close(fd);
        return written;
    }

    QByteArray content() const
    {
        QFile file;
        const int fd = ::open(m_path.constData(), O_RDONLY);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return QByteArray("<unreadable>");
        return file.readAll();
    }

    // The arguments of /bin/sh that start program with arguments, in which the one "FILE"
    // stands for this file's path. QProcess passes arguments on as UTF-8 text; the shell's
    // printf makes the name's bytes as they are.
    QStringList shellArguments(const QString &program, QStringList arguments) const
    {
        QString bytes;
        for (const char c : m_path)
            bytes += QStringLiteral("\\%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
        arguments.replace(arguments.indexOf(QStringLiteral("FILE")), QStringLiteral("\"$name\""));
        return {QStringLiteral("-c"),
                "name=$(printf '" + bytes + "'); exec \"$0\" " + arguments.join(' '), program};
    }

private:
    QByteArray m_path;
};

// The entries of a folder, whatever their names are (QDir leaves out those that are not valid
// UTF-8), without "." and "..".
inline int entryCount(const QString &folder)
{
    int count = 0;
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(dir))
            count += qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0;
        ::closedir(dir);
    }
    return count;
}
