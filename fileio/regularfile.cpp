#include "regularfile.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace fileio {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("fileio", text);
}

// Why a name that exists cannot be read as a file; empty for a regular file.
QString notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return tr("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return tr("it is a named pipe (FIFO), not a regular file");
    if (S_ISSOCK(mode))
        return tr("it is a socket, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("it is a device, not a regular file");
    return tr("it is not a regular file");
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool openRegularFile(QFile &file, const QString &fileName, QString &error)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat before = {};
    if (::stat(path.constData(), &before) != 0) {
        error = errnoText(errno);
        return false;
    }
    // Looked at before opening: opening a device can already act on it.
    if (QString why = notRegular(before.st_mode); !why.isEmpty()) {
        error = why;
        return false;
    }
    // O_NONBLOCK in case the name was swapped for a FIFO since: its open returns at once. It
    // stays set: a read of a regular file never waits for it, but some of the kernel's own files
    // that stat as regular ones would wait for ever for data that may never come (/proc/kmsg),
    // and their read now fails at once instead.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errnoText(errno);
        return false;
    }
    struct stat opened = {};
    QString why = ::fstat(fd, &opened) != 0 ? errnoText(errno) : notRegular(opened.st_mode);
    // The kernel's files in /proc stat as regular ones, but they are the kernel's state, never a
    // file a user wrote, and a read of some takes from what others wait for (its log).
    struct statfs system = {};
    if (why.isEmpty() && ::fstatfs(fd, &system) == 0 && system.f_type == PROC_SUPER_MAGIC)
        why = tr("it is one of the kernel's files in /proc, not a file of its own");
    if (why.isEmpty() && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        why = file.errorString();
    if (!why.isEmpty()) {
        if (!file.isOpen())
            ::close(fd);
        error = why;
        return false;
    }
    return true;
}

} // namespace fileio
