/*
 * Drives fileio's writing functions against real files, links, FIFOs and device nodes, mostly
 * inside a temporary folder made fresh for each run of a test. A test puts something under a name,
 * writes through writeUserFile() or UserFile, then looks at the content, the kind of node, the
 * permissions and the folder's listing, so that a leftover temporary file counts as a failure as
 * much as wrong bytes do. The checks go to the system with lstat, stat and plain reads rather than
 * to the code under test. The size limit and the signal handling are process-wide, so they are put
 * back when their scope ends.
 */
#include "userfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using fileio::NoReader;
using fileio::writeUserFile;

namespace {

// Travels through the test table as an int and is cast back in the switch, so the enum needs no
// metatype of its own.
enum Setup {
    RegularFile,
    NoFile,
    LinkToFile,
    LinkChain,
    DanglingLink,
    Fifo,
    LinkToFifo,
    DevFull,
    Folder
};

// The new content is shorter than the old, 12 bytes against 24, so writing over the old file
// without truncating it would leave a tail that the comparisons notice.
const QByteArray kOld = "the user's earlier file\n";
const QByteArray kNew = "new content\n";
constexpr mode_t kOddMode = 0604; // not what a new file gets, so a kept mode shows

// The marker text equals neither kOld nor kNew, so a file that cannot be opened fails a comparison
// instead of passing for an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeOld(const QString &path)
{
    QFile file(path);
    // These three flags are 0400, 0200 and 0004, together kOddMode's 0604. The two must change
    // together, or the checks that a mode is kept fail.
    return file.open(QIODevice::WriteOnly) && file.write(kOld) == kOld.size() &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadOther);
}

// What lstat says the name is: "file", "link", "fifo", "char" or "folder".
QString kindOf(const QString &path)
{
    // lstat does not follow links, so a link is told as "link" whatever it leads to, even nothing.
    // That is how the tests see that a link was kept rather than replaced by a file.
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("char");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    // Whatever matched none of the tests above ends here, not regular files alone.
    return QStringLiteral("file");
}

// Follows links, unlike kindOf(). If stat fails the zeroed struct gives mode 0, which never equals
// kOddMode. The mask drops the file type and keeps the permission, set-id and sticky bits.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Until destroyed, files may not grow past `bytes`, as on a full disk.
struct FileSizeLimit
{
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ ends the process when a write goes past the limit. Ignored, it lets
        // the write fail with an error, which is what the test wants to see handled.
        previous = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. An unprivileged process cannot raise a hard limit again,
        // so lowering that one too would make the destructor's reset fail.
        const rlimit limit{bytes, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes first and the signal second, so there is no moment when the low limit
        // holds while the signal could end the process.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    rlimit old{};
    void (*previous)(int) = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test, calling the slot of the same name with _data first to
// fill its table. The test slot then runs once per row.
class TestUserFile : public QObject
{
    Q_OBJECT

private slots:
    void writesWhatTheNameStandsFor_data();
    void writesWhatTheNameStandsFor();
    void failedOrAbandonedWriteKeepsTheOldFile();
    void refusedNewFileIsToldByItsRealCause_data();
    void refusedNewFileIsToldByItsRealCause();
    void fifoWithoutReaderFailsAtOnceOrWaitsAsAsked();
    void replacedFileCanGrowAfterCommit();
    void namesUpToTheLongestTheFolderTakesAreWritten_data();
    void namesUpToTheLongestTheFolderTakesAreWritten();
    void saveDialogChoiceMeansAFifoOrDeviceByItsName_data();
    void saveDialogChoiceMeansAFifoOrDeviceByItsName();
};

void TestUserFile::writesWhatTheNameStandsFor_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("error");       // a part of the message; empty for success
    QTest::addColumn<QString>("contentAt");   // which file holds the new content afterwards
    QTest::addColumn<QString>("nameIsAfter"); // what the name itself is afterwards

    QTest::newRow("regular file: replaced") << int(RegularFile) << ""
                                            << "name"
                                            << "file";
    QTest::newRow("nothing yet: created") << int(NoFile) << ""
                                          << "name"
                                          << "file";
    QTest::newRow("link to a file: the file replaced, the link kept") << int(LinkToFile) << ""
                                                                      << "real"
                                                                      << "link";
    QTest::newRow("chain of relative links through a folder") << int(LinkChain) << ""
                                                              << "sub/real"
                                                              << "link";
    QTest::newRow("link to nothing: the file it names created") << int(DanglingLink) << ""
                                                                << "sub/real"
                                                                << "link";
    QTest::newRow("FIFO: the reader gets the bytes") << int(Fifo) << ""
                                                     << "reader"
                                                     << "fifo";
    QTest::newRow("link to a FIFO") << int(LinkToFifo) << ""
                                    << "reader"
                                    << "link";
    // The text is taken from strerror at run time, so it follows the locale as the reported one
    // does. The few bytes wait in QFile's buffer, so the failure shows when commit() flushes them,
    // and errorString() falls back to the device's own message.
    QTest::newRow("device that fails: error, node kept")
        << int(DevFull) << QString::fromLocal8Bit(std::strerror(ENOSPC)) << ""
        << "char";
    QTest::newRow("folder: refused") << int(Folder) << "it is a folder"
                                     << ""
                                     << "folder";
}

void TestUserFile::writesWhatTheNameStandsFor()
{
    QFETCH(int, setup);
    QFETCH(QString, error);
    QFETCH(QString, contentAt);
    QFETCH(QString, nameIsAfter);

    QTemporaryDir dir;
    const QString name = setup == DevFull ? QStringLiteral("/dev/full") : dir.filePath("name");
    // Made for every setup, before the first listing, so that it appears in both listings and the
    // link setups can point into it.
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    int reader = -1;
    // Opening a FIFO for reading with O_NONBLOCK returns at once even without a writer. A blocking
    // open would hang here, because the writer runs later in this same thread.
    const auto makeFifo = [&](const QString &path) {
        // The reading end, opened first, lets the writer in without waiting.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 &&
               (reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK)) >= 0;
    };
    const auto link = [&](const char *target, const QString &at) {
        return ::symlink(target, QFile::encodeName(at).constData()) == 0;
    };
    struct stat before = {};
    switch (Setup(setup)) {
    case RegularFile:
        QVERIFY(writeOld(name));
        break;
    case NoFile:
        break;
    case LinkToFile:
        QVERIFY(writeOld(dir.filePath("real")) && link("real", name));
        break;
    case LinkChain:
        // The second link is read from the folder that holds it: name leads to sub/middle, whose
        // text "real" means sub/real and not a "real" beside name. Resolving it from the top
        // folder would create a stray file there.
        QVERIFY(writeOld(dir.filePath("sub/real")) && link("sub/middle", name) &&
                link("real", dir.filePath("sub/middle")));
        break;
    case DanglingLink:
        // The folder sub exists but sub/real does not, so stat fails while the link itself can
        // still be read, and the write has to create the file it names.
        QVERIFY(link("sub/real", name));
        break;
    case Fifo:
        QVERIFY(makeFifo(name));
        break;
    case LinkToFifo:
        QVERIFY(makeFifo(dir.filePath("fifo")) && link("fifo", name));
        break;
    case DevFull:
        QVERIFY(::stat("/dev/full", &before) == 0);
        break;
    case Folder:
        QVERIFY(QDir(dir.path()).mkdir("name"));
        break;
    }
    // Taken after the setup, so what the setup made belongs to the expected state. System brings
    // in FIFOs and dangling links, and Hidden the dot-names that temporary files carry.
    const QStringList entriesBefore =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

    QString message;
    const bool written = writeUserFile(name, kNew, message);

    // The message is checked on success as well: writeUserFile() leaves it untouched then, so it
    // must still be empty.
    if (error.isEmpty())
        QVERIFY2(written && message.isEmpty(), qPrintable(message));
    else
        QVERIFY2(!written && message.contains(error), qPrintable(message));
    QCOMPARE(kindOf(name), nameIsAfter);
    if (contentAt == QLatin1String("reader")) {
        // The writer has closed its end by now, but the bytes stay in the pipe while this reader
        // is open. The buffer is larger than kNew, so surplus bytes would show in the comparison.
        QByteArray got(100, '\0');
        const ssize_t n = ::read(reader, got.data(), got.size());
        QCOMPARE(got.left(n), kNew);
        ::close(reader);
    } else if (!contentAt.isEmpty()) {
        const QString path = dir.filePath(contentAt);
        QCOMPARE(readAll(path), kNew);
        // A replaced file keeps its permissions; a new one gets what any new file gets.
        if (setup != NoFile && setup != DanglingLink)
            QCOMPARE(modeOf(path), kOddMode);
    }
    if (setup == DevFull) {
        struct stat after = {};
        QVERIFY(::stat("/dev/full", &after) == 0);
        // Besides still being a character device, the node must have the same device number, so
        // another device put in its place would be noticed.
        QVERIFY(S_ISCHR(after.st_mode) && after.st_rdev == before.st_rdev);
    }
    // Nothing left beside: no temporary file, no renamed node.
    QStringList entriesAfter =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Only this setup adds an entry to the top folder. The dangling link's new file lands in sub,
    // which the listing does not enter.
    if (setup == NoFile)
        entriesAfter.removeOne("name");
    QCOMPARE(entriesAfter, entriesBefore);
}

void TestUserFile::failedOrAbandonedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("settings");
    QVERIFY(writeOld(name));

    {
        // The disk fills up part way.
        const QByteArray big(64 * 1024, 'x');
        QString message;
        {
            // The limit holds for the whole process, so the scope covers just this call. The 65536
            // bytes cannot fit in 1024, and the file that hits the limit is the temporary one,
            // which is removed when the UserFile inside is destroyed.
            FileSizeLimit limit(1024);
            QVERIFY(!writeUserFile(name, big, message));
        }
        QVERIFY(!message.isEmpty());
    }
    QCOMPARE(readAll(name), kOld);

    {
        // The program gives up before it is done (a drawing that could not be started).
        fileio::UserFile file(name);
        QVERIFY(file.open());
        QCOMPARE(file.device().write(kNew), kNew.size());
        // Flushing puts the bytes in the temporary file for real, so the destructor has a written
        // file to discard. Leaving the block without commit() is the point of this case.
        QVERIFY(file.device().flush());
    }
    QCOMPARE(readAll(name), kOld);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"settings"});
}

void TestUserFile::refusedNewFileIsToldByItsRealCause_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // The process's own name file: a regular file it may write, in a folder that makes no file.
    QTest::newRow("file in /proc") << "/proc/self/comm"
                                   << "the file system does not allow a new file in the folder "
                                      "/proc/self, and the file is replaced by a complete new "
                                      "one written beside it";
    // Nothing of this name exists, so the message lacks the clause about replacing that the row
    // above expects.
    QTest::newRow("new file in /proc")
        << "/proc/readings.csv"
        << "the file system does not allow a new file in the folder /proc";
    // Here the folder itself cannot be found, so the system's plain text is true and is passed on
    // unchanged.
    QTest::newRow("folder missing")
        << "/nonexistent/readings.csv" << QString::fromLocal8Bit(std::strerror(ENOENT));
}

// A folder that makes no new file says "No such file or directory" of a file that is there.
void TestUserFile::refusedNewFileIsToldByItsRealCause()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    QString error;
    QVERIFY(!writeUserFile(name, kNew, error));
    // Compared whole, not by a part, so the folder must be shown without its trailing slash.
    QCOMPARE(error, message);
}

void TestUserFile::fifoWithoutReaderFailsAtOnceOrWaitsAsAsked()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("fifo");
    QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);

    QString refused;
    // With no reader, a non-blocking open for writing fails with ENXIO, which UserFile::open()
    // turns into this message after checking that the name is a FIFO.
    QVERIFY(!writeUserFile(name, kNew, refused, NoReader::Fail));
    QVERIFY2(refused.contains("no program reads from it"), qPrintable(refused));
    QCOMPARE(kindOf(name), QStringLiteral("fifo"));

    // A reader that comes along later gets everything, however large.
    const QByteArray big(300 * 1024, 'y');
    QByteArray got;
    // Either side may arrive first, since each blocking open waits for the other. readAll() ends
    // when the writer closes its end, which happens as writeUserFile() returns. The thread alone
    // writes got until join(), and only after that is it read here.
    std::thread reader([&] {
        QFile fifo(name);
        if (fifo.open(QIODevice::ReadOnly))
            got = fifo.readAll();
    });
    QString message;
    const bool written = writeUserFile(name, big, message, NoReader::Wait);
    reader.join();
    QVERIFY2(written, qPrintable(message));
    QCOMPARE(got.size(), big.size());
    QCOMPARE(kindOf(name), QStringLiteral("fifo"));
}

void TestUserFile::replacedFileCanGrowAfterCommit()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("log");
    QVERIFY(writeOld(name));
    fileio::UserFile file(name);
    QVERIFY(file.open());
    QCOMPARE(readAll(name), kOld); // nothing is replaced before the commit
    file.device().write("header\n");
    QVERIFY(file.commit());
    QCOMPARE(readAll(name), QByteArray("header\n"));
    // The rename changed the name, not the open descriptor, so this write goes into the file now
    // called "log". The flush below is needed because QFile would otherwise keep the row in its
    // buffer, out of sight of readAll().
    file.device().write("row\n");
    QVERIFY(file.device().flush());
    QCOMPARE(readAll(name), QByteArray("header\nrow\n"));
}

void TestUserFile::namesUpToTheLongestTheFolderTakesAreWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");

    // The hidden name adds two dots and an eight-digit tag, 10 bytes in all. With a limit of 255
    // that leaves 245 for the user's name, so 246 bytes is the shortest length that has to be cut.
    const QString x = QStringLiteral("x");
    // The new file's name beside it is the longest that fits, whatever the user's name.
    QTest::newRow("246 bytes, new") << x.repeated(242) + ".pdf" << false;
    QTest::newRow("249 bytes, replacing") << x.repeated(240) + ".vx8212" << true;
    QTest::newRow("255 bytes, new") << x.repeated(251) + ".csv" << false;
    QTest::newRow("255 bytes, replacing") << x.repeated(251) + ".csv" << true;
    // Names of letters of two and four bytes, which the hidden name shortens a letter at a time.
    QTest::newRow("255 bytes of two-byte letters")
        << QString::fromUtf8("\xc3\xa9").repeated(127) + "x" << true;
    // 63 characters of 4 bytes and 3 letters make 255. Cutting to 245 drops the letters (252),
    // then whole characters (248, 244). Each is a surrogate pair in a QString, so both halves must
    // go together.
    QTest::newRow("255 bytes of four-byte characters")
        << QString::fromUtf8("\xf0\x9f\x98\x80").repeated(63) + "abc" << true;
}

void TestUserFile::namesUpToTheLongestTheFolderTakesAreWritten()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    // The lengths in the table and the 256 below are built on this limit, so the test stops here
    // in a folder with another one.
    QCOMPARE(::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX), 255);
    const QString path = dir.filePath(name);
    if (exists)
        QVERIFY(writeOld(path));
    QString error;
    QVERIFY2(writeUserFile(path, kNew, error), qPrintable(error));
    QCOMPARE(readAll(path), kNew);
    if (exists)
        QCOMPARE(modeOf(path), kOddMode);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{name});

    // Made 256 bytes long, the name itself is too long: told so, and nothing is left beside it.
    const QString longer =
        dir.filePath(name + QString(256 - QFile::encodeName(name).size(), QLatin1Char('y')));
    // A 246-byte name gets ten more letters, a 255-byte one gets one. open() compares the length
    // with the limit before it tries any temporary file, whose shortened name would have fitted.
    QVERIFY(!writeUserFile(longer, kNew, error));
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{name});
}

void TestUserFile::saveDialogChoiceMeansAFifoOrDeviceByItsName_data()
{
    QTest::addColumn<QString>("existing"); // "fifo", "file" or empty: what the bare name is
    QTest::addColumn<QString>("selected"); // in the folder, as the dialog returns it
    QTest::addColumn<QString>("meant");
    QTest::newRow("new name, suffix added") << ""
                                            << "log.csv"
                                            << "log.csv";
    QTest::newRow("FIFO picked by its name") << "fifo"
                                             << "log.csv"
                                             << "log";
    QTest::newRow("regular file: the suffix stays") << "file"
                                                    << "log.csv"
                                                    << "log.csv";
    // The choice does not end in ".csv", so savedAs() returns it before looking at the FIFO.
    QTest::newRow("other suffix typed") << "fifo"
                                        << "log.txt"
                                        << "log.txt";
}

void TestUserFile::saveDialogChoiceMeansAFifoOrDeviceByItsName()
{
    QFETCH(QString, existing);
    QFETCH(QString, selected);
    QFETCH(QString, meant);
    QTemporaryDir dir;
    const QString bare = dir.filePath("log");
    if (existing == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(bare).constData(), 0600), 0);
    if (existing == "file")
        QVERIFY(writeOld(bare));
    // The suffix is passed without its dot, which savedAs() adds. The bare name is chosen only
    // when it exists and would be written into, so a regular "log" leaves "log.csv" as it is.
    QCOMPARE(fileio::savedAs(dir.filePath(selected), "csv"), dir.filePath(meant));
    // A device, too.
    QCOMPARE(fileio::savedAs("/dev/null.csv", "csv"), QStringLiteral("/dev/null"));
}

// No application object is created and no translation loaded, so tr() in the tested code gives
// back its English source text, which the expected messages rely on.
QTEST_APPLESS_MAIN(TestUserFile)
#include "tst_userfile.moc"
