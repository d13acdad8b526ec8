#pragma once

#include <QFile>
#include <QString>

// A file the user named (a saved settings file, a jumper sheet, a log of readings) is theirs:
// a regular file is replaced only by a complete new one, and never is anything else that
// carries the name, a FIFO, a terminal or a device node, renamed over or removed.
namespace fileio {

// What writing to a name does, decided by what the name stands for now.
struct Destination
{
    enum Kind {
        Replace,   // a regular file or nothing yet: written beside `path` and renamed over it
        WriteInto, // exists and is not a regular file: `path` is opened and written into
        Folder,    // a folder: nothing is written
    };
    Kind kind = Replace;
    // For Replace the file at the end of the name's symbolic links (which stay links), else the
    // name as given.
    QString path;
};

// Follows the symbolic links of fileName, a dangling one to the file it would name.
Destination destinationOf(const QString &fileName);

// The file a save dialog's choice stands for. The dialog gives a name without a suffix its
// default one; a FIFO or a device picked by its name is meant as it is: "pipe" must not turn
// into a new regular file "pipe.csv" beside it.
QString savedAs(const QString &selected, const QString &defaultSuffix);

// What opening a FIFO that no program reads from yet does.
enum class NoReader {
    Fail, // fails at once: a window must not hang on it
    Wait, // waits for a reader, as a shell's redirection does
};

// Writes the file a user named, as destinationOf decides. Write through device(), then
// commit(); a file closed or destroyed before commit() leaves what carried the name as it was.
class UserFile
{
public:
    explicit UserFile(const QString &fileName);
    ~UserFile();
    UserFile(const UserFile &) = delete;
    UserFile &operator=(const UserFile &) = delete;

    bool open(NoReader noReader = NoReader::Fail);
    QFile &device() { return m_file; }
    // Writes out what is buffered and, for a replaced file, puts the new file in place of the old
    // one, on the disk. The device stays open: what is written afterwards goes into the file
    // that now carries the name (a log grows there line by line).
    bool commit();
    // Closes the device; before commit() a new file is removed and the old one kept.
    void close();

    bool isOpen() const { return m_file.isOpen(); }
    // Why open() or commit() failed, or why writing failed.
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

private:
    bool fail(const QString &message);

    QString m_fileName;
    Destination m_destination;
    QString m_temporary; // the new file until commit() renames it
    QFile m_file;
    QString m_error;
};

// Writes bytes as the whole content of the file a user named; false, with why in error, when
// it failed.
bool writeUserFile(const QString &fileName, const QByteArray &bytes, QString &error,
                   NoReader noReader = NoReader::Fail);

} // namespace fileio
