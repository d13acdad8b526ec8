#include "userfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("UserFile", text);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The kernel gives up after 40 links in a row; so do we.
constexpr int kMaxLinks = 40;

// The path at the end of fileName's symbolic links, whether or not a file is there; a null
// string for a loop.
QString linkEnd(const QString &fileName)
{
    QString path = fileName;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        const QByteArray encoded = QFile::encodeName(path);
        struct stat st = {};
        if (::lstat(encoded.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(4096, '\0');
        const ssize_t length = ::readlink(encoded.constData(), target.data(), target.size());
        if (length <= 0 || length >= target.size())
            return path;
        target.truncate(length);
        QString next = QFile::decodeName(target);
        // A relative link is read from the folder that holds the link.
        if (!next.startsWith(QLatin1Char('/'))) {
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            next.prepend(slash >= 0 ? path.left(slash + 1) : QString());
        }
        path = next;
    }
    return QString();
}

// Why no new file could be made in folder, where the file is written before it takes its name.
// A folder that exists yet makes no file says "No such file or directory" of itself (as /proc
// and /sys do), which would send the user looking for a file that is there.
QString newFileRefused(const QString &folder, bool replacing, int error)
{
    const QString shownFolder = folder.size() > 1 && folder.endsWith(QLatin1Char('/'))
                                    ? folder.chopped(1)
                                    : (folder.isEmpty() ? QStringLiteral(".") : folder);
    struct stat st = {};
    if (::stat(QFile::encodeName(shownFolder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return systemError(error);
    QString cause =
        error == ENOENT
            ? tr("the file system does not allow a new file in the folder %1").arg(shownFolder)
            : tr("no new file can be made in the folder %1 (%2)")
                  .arg(shownFolder, systemError(error));
    if (replacing)
        cause += tr(", and the file is replaced by a complete new one written beside it");
    return cause;
}

// The longest name a file may have in folder, in bytes.
qsizetype longestName(const QString &folder)
{
    const QByteArray encoded = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const long longest = ::pathconf(encoded.constData(), _PC_NAME_MAX);
    return longest > 0 ? qsizetype(longest) : qsizetype(NAME_MAX);
}

// The name of the new file written beside base before it takes base's place: hidden, marked
// with tag, and no longer than the folder allows, so that a name as long as the folder takes
// still has one beside it. What of base does not fit is left off at its end, a character whole.
QString temporaryName(QString base, const QString &tag, qsizetype longest)
{
    const qsizetype added = QFile::encodeName(tag).size() + 2;
    while (!base.isEmpty() && QFile::encodeName(base).size() + added > longest) {
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    return QStringLiteral(".%1.%2").arg(base, tag);
}

} // namespace

QString savedAs(const QString &selected, const QString &defaultSuffix)
{
    const QString added = QLatin1Char('.') + defaultSuffix;
    if (!selected.endsWith(added) || QFileInfo::exists(selected))
        return selected;
    const QString named = selected.chopped(added.size());
    return QFileInfo::exists(named) && destinationOf(named).kind == Destination::WriteInto
               ? named
               : selected;
}

Destination destinationOf(const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    struct stat st = {};
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return {Destination::Folder, fileName};
        if (!S_ISREG(st.st_mode))
            return {Destination::WriteInto, fileName};
        // A link whose text leads elsewhere than the link itself does (one of the system's
        // /proc links to a file since removed) is written where it leads.
        const QString end = linkEnd(fileName);
        struct stat endSt = {};
        if (end.isNull() || ::stat(QFile::encodeName(end).constData(), &endSt) != 0 ||
            endSt.st_dev != st.st_dev || endSt.st_ino != st.st_ino)
            return {Destination::WriteInto, fileName};
        return {Destination::Replace, end};
    }
    // A loop of links: opening the name tells it.
    if (errno == ELOOP)
        return {Destination::WriteInto, fileName};
    // Nothing there yet, or a link to nothing: the file the links name is created.
    const QString end = linkEnd(fileName);
    if (end.isNull())
        return {Destination::WriteInto, fileName};
    return {Destination::Replace, end};
}

UserFile::UserFile(const QString &fileName)
    : m_fileName(fileName)
{
}

UserFile::~UserFile()
{
    close();
}

bool UserFile::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool UserFile::open(NoReader noReader)
{
    close();
    m_error.clear();
    m_destination = destinationOf(m_fileName);
    const QByteArray path = QFile::encodeName(m_destination.path);
    int fd = -1;
    switch (m_destination.kind) {
    case Destination::Folder:
        return fail(tr("it is a folder"));
    case Destination::WriteInto: {
        // Truncation means nothing to a FIFO or a device; a regular file reached through one of
        // the system's links starts empty, as a shell's redirection leaves it.
        int flags = O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC;
        if (noReader == NoReader::Fail)
            flags |= O_NONBLOCK;
        do
            fd = ::open(path.constData(), flags);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            const int error = errno;
            struct stat st = {};
            if (error == ENXIO && noReader == NoReader::Fail &&
                ::stat(path.constData(), &st) == 0 && S_ISFIFO(st.st_mode))
                return fail(tr("no program reads from it"));
            return fail(systemError(error));
        }
        if (noReader == NoReader::Fail) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            // A reader that goes away makes the next write fail with a message instead of
            // ending the program, which a window must survive.
            std::signal(SIGPIPE, SIG_IGN);
        }
        break;
    }
    case Destination::Replace: {
        struct stat old = {};
        const bool exists = ::stat(path.constData(), &old) == 0;
        // A file the user may not write is not theirs to replace, though its folder allows it.
        if (exists && ::access(path.constData(), W_OK) != 0)
            return fail(systemError(errno));
        const qsizetype slash = m_destination.path.lastIndexOf(QLatin1Char('/'));
        const QString folder = m_destination.path.left(slash + 1);
        const QString base = m_destination.path.mid(slash + 1);
        const qsizetype longest = longestName(folder);
        // Told of the name itself, before any new file is tried in its folder.
        if (QFile::encodeName(base).size() > longest)
            return fail(systemError(ENAMETOOLONG));
        // A hidden name beside the file, so that the rename stays on one file system.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString tag = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8,
                                                         16, QLatin1Char('0'));
            m_temporary = folder + temporaryName(base, tag, longest);
            // Created as the user's umask allows, as a new file of any program is.
            fd = ::open(QFile::encodeName(m_temporary).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
        if (fd < 0) {
            const int error = errno;
            m_temporary.clear();
            return fail(newFileRefused(folder, exists, error));
        }
        if (exists) {
            // The new file takes the old one's permissions, and its owner where that is allowed
            // (only the superuser may give a file away).
            const bool ownerKept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
            Q_UNUSED(ownerKept);
            ::fchmod(fd, old.st_mode & 07777);
        }
        break;
    }
    }
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        const QString error = m_file.errorString();
        close();
        return fail(error);
    }
    return true;
}

bool UserFile::commit()
{
    if (!m_file.isOpen())
        return fail(tr("the file is not open"));
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return false;
    if (!m_temporary.isEmpty()) {
        if (::fsync(m_file.handle()) != 0)
            return fail(systemError(errno));
        if (::rename(QFile::encodeName(m_temporary).constData(),
                     QFile::encodeName(m_destination.path).constData()) != 0)
            return fail(systemError(errno));
        m_temporary.clear();
    }
    return true;
}

void UserFile::close()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}

bool writeUserFile(const QString &fileName, const QByteArray &bytes, QString &error,
                   NoReader noReader)
{
    UserFile file(fileName);
    if (!file.open(noReader) || file.device().write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace fileio
