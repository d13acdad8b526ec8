#include "bytenamedfile.h"
#include "messageboxanswerer.h"
#include "settingscommandline.h"
#include "settingstestsupport.h"
#include "supporter/thelpform.h"
#include "supporter/tsetupsupporter.h"
#include "tmainform.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using SettingsTest::readFile;
using SettingsTest::writeFile;
const QByteArray kBench = SettingsTest::BenchFile;

// What one run of the program left behind. The status stays -1 and both texts stay empty unless
// the program ended normally; as an exit code lies between 0 and 255, a run that hung or crashed
// can match no expected status.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The built program, run as a script would on a machine without any display, and without a
// session's runtime folder, as under cron or ssh.
// Settings in `environment` (NAME=value) are added.
Run settings(const QStringList &arguments, const QString &folder,
             const QString &program = QStringLiteral(SETTINGS_PROGRAM),
             const QStringList &environment = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    for (const QString &setting : environment)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
} // namespace

class tst_SettingsCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void exportWritesTheSheetWithoutAnyDisplay();
    void exportWithoutASettingsFileIsTheFreshWindowsSheet();
    void failuresTellWhyAndLeaveAnExistingSheet_data();
    void failuresTellWhyAndLeaveAnExistingSheet();
    void sheetGoesIntoWhatTheNameStandsFor_data();
    void sheetGoesIntoWhatTheNameStandsFor();
    void sheetIntoAPipeWithoutAReaderFails();
    void sheetIsOnThePaperOfLcPaper_data();
    void sheetIsOnThePaperOfLcPaper();
    void helpAndVersionNeedNoDisplay();
    void kernelFileThatWaitsForDataIsRefusedAtOnce();
    void helpAndVersionThatCannotBeWrittenFail_data();
    void helpAndVersionThatCannotBeWrittenFail();
    void fileNamesThatAreNotUtf8AreRefused_data();
    void fileNamesThatAreNotUtf8AreRefused();
    void wrongCommandLineIsToldWithoutADisplay_data();
    void wrongCommandLineIsToldWithoutADisplay();
    void windowWithoutADisplayIsTold();
    void windowStartsWithTheOpenedSettings();
    void windowStartTellsAnUnusableFileOverTheWindow();
    void helpWindowComesOnlyAfterTheBoxIsClosed();
};

void tst_SettingsCommandLine::exportWritesTheSheetWithoutAnyDisplay()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("bench.vx8212"), kBench));
    // With an older sheet in place, the check for "%PDF-" below shows that a good export replaces
    // a file that is already there.
    QVERIFY(writeFile(dir.filePath("sheet.pdf"), "an older sheet"));

    const Run run = settings({"--open", "bench.vx8212", "--export-sheet", "sheet.pdf"}, dir.path());
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err)); // nothing from the toolkit either
    QVERIFY(readFile(dir.filePath("sheet.pdf")).startsWith("%PDF-"));
    // Just the two known names may remain, so a working file left beside the sheet would fail
    // this.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"bench.vx8212", "sheet.pdf"}));

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The file itself has been checked by now. Without the tool only the checks of its text are
    // left out.
    if (pdftotext.isEmpty())
        QSKIP("poppler-utils are not installed");
    QProcess text;
    text.start(pdftotext, {dir.filePath("sheet.pdf"), "-"});
    QVERIFY(text.waitForFinished(30000));
    // The text reads as plain letters: no "fi" or "fl" ligature, so a search finds the words.
    const QString sheet = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(!sheet.contains(QChar(0xFB01)) && !sheet.contains(QChar(0xFB02)), qPrintable(sheet));
    QVERIFY(sheet.contains("Configuration") && sheet.contains("fitted"));
    // These words come from "irq = 10" and "power = dc-dc" in the opened file, so they tell a
    // sheet made from it from one with other values.
    QVERIFY(sheet.contains("IRQ 10") && sheet.contains("DC/DC On Board"));
    QVERIFY(sheet.contains(QDate::currentDate().toString(Qt::ISODate)));
    // 16 single-ended inputs, 0-10V and DAC A on 0-5V: bits 0, 2 and 4.
    QVERIFY2(sheet.contains("Configuration register: 15 hex (bits 0-4)"), qPrintable(sheet));
    QVERIFY2(sheet.contains("vx8212-adsample --check bench.vx8212"), qPrintable(sheet));
}

namespace {
// The text of a PDF as pdftotext reads it; empty when that fails.
QString pdfText(const QString &pdf)
{
    QProcess text;
    text.start(QStandardPaths::findExecutable("pdftotext"), {pdf, "-"});
    // A missing pdftotext ends here as well, since waitForFinished gives false for a process that
    // never started.
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        return QString();
    return QString::fromUtf8(text.readAllStandardOutput());
}
} // namespace

void tst_SettingsCommandLine::exportWithoutASettingsFileIsTheFreshWindowsSheet()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils are not installed");
    QTemporaryDir dir;
    const Run run = settings({"--export-sheet", "exported.pdf"}, dir.path());
    QCOMPARE(run.status, 0);
    const QString exported = pdfText(dir.filePath("exported.pdf"));
    // Both outputs on 0-10 V, as their popup shows them: only the input-mode and A/D bits.
    QVERIFY2(exported.contains("Configuration register: 06 hex"), qPrintable(exported));

    // The same sheet from the window at start and after every popup was looked at.
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    QString failure;
    QVERIFY2(menu->exportJumperSheet(dir.filePath("fresh.pdf"), failure), qPrintable(failure));
    QCOMPARE(pdfText(dir.filePath("fresh.pdf")), exported);
    QVERIFY(SettingsTest::pointAtEveryCircle(window));
    QVERIFY2(menu->exportJumperSheet(dir.filePath("looked.pdf"), failure), qPrintable(failure));
    QCOMPARE(pdfText(dir.filePath("looked.pdf")), exported);
}

// Each row gives the arguments, the expected exit status and a part of the error message. The rows
// with status 2 have a fault in the command line itself; those with status 1 are well formed but
// name a file that cannot be used.
void tst_SettingsCommandLine::failuresTellWhyAndLeaveAnExistingSheet_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    QTest::newRow("damaged settings file")
        << QStringList{"--open", "damaged.vx8212", "--export-sheet", "sheet.pdf"} << 1
        << "damaged.vx8212\" cannot be used: line 3";
    QTest::newRow("missing settings file")
        << QStringList{"--open", "missing.vx8212", "--export-sheet", "sheet.pdf"} << 1
        << "missing.vx8212";
    // Opening a FIFO for reading normally waits for a writer. Were the program to do that here,
    // settings() would give up after a minute with status -1 instead of the expected 1.
    QTest::newRow("settings FIFO nobody writes to, refused at once")
        << QStringList{"--open", "fifo", "--export-sheet", "sheet.pdf"} << 1
        << "\"fifo\": it is a named pipe (FIFO), not a regular file";
    QTest::newRow("settings from a device")
        << QStringList{"--open", "/dev/null", "--export-sheet", "sheet.pdf"} << 1
        << "\"/dev/null\": it is a device";
    QTest::newRow("sheet into a missing folder")
        << QStringList{"--open", "bench.vx8212", "--export-sheet", "no/sheet.pdf"} << 1
        << "no/sheet.pdf";
    // The test creates this folder, so the name exists but cannot take a sheet.
    QTest::newRow("sheet onto a folder")
        << QStringList{"--export-sheet", "folder"} << 1 << "folder";
    QTest::newRow("unknown option")
        << QStringList{"--export-sheet", "sheet.pdf", "--colour"} << 2 << "colour";
    QTest::newRow("sheet without a name") << QStringList{"--export-sheet"} << 2 << "export-sheet";
    QTest::newRow("settings file without a name") << QStringList{"--open"} << 2 << "open";
    QTest::newRow("stray argument")
        << QStringList{"--export-sheet", "sheet.pdf", "bench.vx8212"} << 2 << "bench.vx8212";
    // The process's own name file, which it may write, in a folder that makes no new file.
    QTest::newRow("sheet onto a file in /proc")
        << QStringList{"--open", "bench.vx8212", "--export-sheet", "/proc/self/comm"} << 1
        << "Cannot write the jumper sheet \"/proc/self/comm\": the file system does not allow "
           "a new file in the folder /proc/self, and the file is replaced by a complete new one "
           "written beside it.";
}

void tst_SettingsCommandLine::failuresTellWhyAndLeaveAnExistingSheet()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("bench.vx8212"), kBench));
    QVERIFY(writeFile(dir.filePath("damaged.vx8212"),
                      QByteArray(kBench).replace("irq = 10", "irq = 13")));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(writeFile(dir.filePath("sheet.pdf"), "an older sheet"));
    // mkfifo takes the name as bytes, which encodeName makes the way Qt does for its own file
    // calls.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);

    const Run run = settings(arguments, dir.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    // This holds for each row, also for those that name sheet.pdf as the target: a refused export
    // must not touch the sheet already there.
    QCOMPARE(readFile(dir.filePath("sheet.pdf")), QByteArray("an older sheet"));
    // The three are bench.vx8212, damaged.vx8212 and sheet.pdf. The folder is no file, and QDir
    // counts a FIFO as a system entry, which QDir::Files alone does not list.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3); // no temporary file left
}

// "fifo" and "link" are words the test acts on, by creating such a thing under the name sheet.pdf.
// Any other text is itself the path to export to.
void tst_SettingsCommandLine::sheetGoesIntoWhatTheNameStandsFor_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("status");

    QTest::newRow("FIFO: its reader gets the sheet") << "fifo" << 0;
    QTest::newRow("standard output, a pipe") << "/dev/stdout" << 0;
    QTest::newRow("link to an older sheet: the sheet replaced, the link kept") << "link" << 0;
    // Linux lets /dev/full be opened but fails each write with "no space left", so the error comes
    // while writing and not at the opening.
    QTest::newRow("full device: error, node kept") << "/dev/full" << 1;
}

// Notes what the name is before the export, runs the program, then checks that the name is still
// the same thing and that the sheet arrived where it leads: at the FIFO's reader, on standard
// output or in the linked file.
void tst_SettingsCommandLine::sheetGoesIntoWhatTheNameStandsFor()
{
    QFETCH(QString, setup);
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("bench.vx8212"), kBench));
    QString name = dir.filePath("sheet.pdf");
    QProcess reader;
    if (setup == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
        // Opening a FIFO waits until both ends are there, so the reader must be running for the
        // export to finish. cat ends by itself once the program has closed its end.
        reader.start("cat", {name}); // started first or not, the program waits for it
        QVERIFY(reader.waitForStarted());
    } else if (setup == "link") {
        QVERIFY(writeFile(dir.filePath("older.pdf"), "an older sheet"));
        // The link holds the bare name, which is resolved from the folder the link stands in.
        QVERIFY(QFile::link("older.pdf", name));
    } else {
        name = setup;
    }
    // lstat describes the link itself, where stat would follow it. With stat, a link replaced by a
    // plain file could go unnoticed by the check of the kind.
    struct stat before = {};
    QVERIFY(::lstat(QFile::encodeName(name).constData(), &before) == 0);

    const Run run = settings({"--open", "bench.vx8212", "--export-sheet", name}, dir.path());
    QCOMPARE(run.status, status);
    // A failure must name both the program and the target. After a success only the program's own
    // messages are ruled out, not other text on the error output.
    if (status != 0)
        QVERIFY2(run.err.contains("Settings: ") && run.err.contains(name), qPrintable(run.err));
    else
        QVERIFY2(!run.err.contains("Settings:"), qPrintable(run.err));

    // The name is what it was: the same kind of thing, never renamed over.
    struct stat after = {};
    QVERIFY(::lstat(QFile::encodeName(name).constData(), &after) == 0);
    // S_IFMT keeps only the kind of file and leaves out the permissions. The same inode number
    // shows that no new file was renamed over the name, and st_rdev that a device node still
    // stands for the same device.
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_rdev, before.st_rdev);

    QByteArray sheet;
    if (setup == "fifo") {
        // Read only after cat has ended, so that the whole sheet is in the buffer.
        QVERIFY(reader.waitForFinished(30000));
        sheet = reader.readAllStandardOutput();
    } else if (setup == "/dev/stdout") {
        // The sheet has been through a QString, where bytes outside the local encoding may not
        // come back as they were. That does not matter here, since the marks checked below are
        // plain ASCII.
        sheet = run.out.toLocal8Bit();
    } else if (setup == "link") {
        sheet = readFile(dir.filePath("older.pdf"));
        // Hidden files are listed too, so a working file whose name begins with a dot is noticed.
        // The link appears under its own name beside the file it leads to.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"bench.vx8212", "older.pdf", "sheet.pdf"}));
    }
    // The opening mark alone would also pass for a sheet cut short; the closing "%%EOF" shows that
    // its end arrived. trimmed() allows for a line end after it.
    if (status == 0)
        QVERIFY2(sheet.startsWith("%PDF-") && sheet.trimmed().endsWith("%%EOF"),
                 sheet.left(20).constData());
}

// A pipe whose reader has gone, as when the sheet is piped into head: a write error like a full
// disk, told once with status 1, not the end by SIGPIPE. The program starts only once the reader
// has closed its end, so its very first write meets the closed pipe.
void tst_SettingsCommandLine::sheetIntoAPipeWithoutAReaderFails()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("bench.vx8212"), kBench));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("gate")).constData(), 0600), 0);
    const QString script =
        QStringLiteral("{ read _ < gate; \"$0\" --open bench.vx8212 --export-sheet /dev/stdout;"
                       " echo $? > status; } | { exec 0<&-; echo > gate; }");
    const Run run = settings({"-c", script, SETTINGS_PROGRAM}, dir.path(), "/bin/sh");
    QCOMPARE(run.status, 0); // the reader's
    QCOMPARE(readFile(dir.filePath("status")), QByteArray("1\n"));
    QCOMPARE(run.err, QStringLiteral("Settings: Cannot write the jumper sheet \"/dev/stdout\": "
                                     "Broken pipe.\n"));
}

void tst_SettingsCommandLine::sheetIsOnThePaperOfLcPaper_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("lcPaper");
    QTest::addColumn<QByteArray>("mediaBox");
    QTest::newRow("A4 paper in an American English session")
        << "en_US.UTF-8"
        << "de_DE.UTF-8" << QByteArray("/MediaBox [0 0 595.000000 842.000000]");
    QTest::newRow("Letter paper in a German session")
        << "de_DE.UTF-8"
        << "en_US.UTF-8" << QByteArray("/MediaBox [0 0 612.000000 792.000000]");
}

// The locale's paper category decides the page, not the language of the session.
void tst_SettingsCommandLine::sheetIsOnThePaperOfLcPaper()
{
    QFETCH(QString, lang);
    QFETCH(QString, lcPaper);
    QFETCH(QByteArray, mediaBox);
    QTemporaryDir dir;
    const Run run = settings({"--export-sheet", "sheet.pdf"}, dir.path(), SETTINGS_PROGRAM,
                             {"LANG=" + lang, "LC_PAPER=" + lcPaper, "LC_ALL=", "PAPERSIZE="});
    QCOMPARE(run.status, 0);
    const QByteArray pdf = readFile(dir.filePath("sheet.pdf"));
    QVERIFY2(pdf.contains(mediaBox), pdf.left(400).constData());
}

void tst_SettingsCommandLine::helpAndVersionNeedNoDisplay()
{
    QTemporaryDir dir;
    const Run help = settings({"--help"}, dir.path());
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.contains("--open <file>") && help.out.contains("--export-sheet <pdf>"),
             qPrintable(help.out));
    const Run version = settings({"--version"}, dir.path());
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("Settings 1.0\n"));
    const QString installed = dir.filePath("vx8212-settings");
    // The link leads to the same program under another name. The version line must show the name
    // used to start it, not that of the file behind the link.
    QVERIFY(QFile::link(QStringLiteral(SETTINGS_PROGRAM), installed));
    const Run installedVersion = settings({"--version"}, dir.path(), installed);
    QCOMPARE(installedVersion.status, 0);
    QCOMPARE(installedVersion.out, QStringLiteral("vx8212-settings 1.0\n"));
}

// The kernel's files in /proc stat as regular files, and some wait for data on a read, as the
// kernel's log does for root, or hand out what others wait for. A settings file is never one:
// it is refused before any read, and nothing waits.
void tst_SettingsCommandLine::kernelFileThatWaitsForDataIsRefusedAtOnce()
{
    const char *kernelLog = "/proc/kmsg";
    const int fd = ::open(kernelLog, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        QSKIP("the kernel's log cannot be opened here (only root may read it)");
    ::close(fd);

    QTemporaryDir dir;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(SETTINGS_PROGRAM),
                  {"--open", kernelLog, "--export-sheet", "sheet.pdf"});
    const bool ended = process.waitForFinished(20000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    QVERIFY2(ended, "the program waits on the kernel's log");
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(err.startsWith("Settings: Cannot read the settings file \"/proc/kmsg\": it is one "
                            "of the kernel's files in /proc"),
             qPrintable(err));
    QVERIFY(!QFile::exists(dir.filePath("sheet.pdf")));
}

void tst_SettingsCommandLine::helpAndVersionThatCannotBeWrittenFail_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("help") << "--help";
    QTest::newRow("version") << "--version";
}

// A text the user asked for and did not get is no success.
void tst_SettingsCommandLine::helpAndVersionThatCannotBeWrittenFail()
{
    QFETCH(QString, option);
    QTemporaryDir dir;
    const Run run = settings({"-c", "\"$0\" " + option + " > /dev/full", SETTINGS_PROGRAM},
                             dir.path(), "/bin/sh");
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, "Settings: Writing standard output failed: " +
                          QString::fromLocal8Bit(std::strerror(ENOSPC)) + ".\n");
}

void tst_SettingsCommandLine::fileNamesThatAreNotUtf8AreRefused_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the name
    QTest::addColumn<QString>("option");

    QTest::newRow("--export-sheet") << QStringList{"--export-sheet", "FILE"} << "export-sheet";
    QTest::newRow("--open with --export-sheet")
        << QStringList{"--open", "FILE", "--export-sheet", "sheet.pdf"} << "open";
    // No display is there either, yet status 2 is expected: the name is refused before the program
    // comes to ask for a window.
    QTest::newRow("--open for the window") << QStringList{"--open", "FILE"} << "open";
}

// The toolkit takes file names as UTF-8: a name in Latin-1 would be read or written as another
// name, so it is refused, and no file of any name is written.
void tst_SettingsCommandLine::fileNamesThatAreNotUtf8AreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, option);
    QTemporaryDir dir;
    // 0xE9 is "é" in Latin-1. In UTF-8 it opens a sequence of three bytes, so with a dot after it
    // the name is not valid. The escape in the literal ends at that dot, which is no hex digit.
    const ByteNamedFile file(dir.path(), "caf\xe9.vx8212");
    QVERIFY(file.write(kBench));

    // The program is started through a shell, because QProcess takes its arguments as QString and
    // a lone 0xE9 byte cannot be counted on to pass through that unchanged.
    const Run run =
        settings(file.shellArguments(SETTINGS_PROGRAM, arguments), dir.path(), "/bin/sh");
    QCOMPARE(run.status, 2);
    // The message is compared whole. The byte that is not valid appears in it as the four
    // characters \xE9, so the message stays readable text.
    QCOMPARE(run.err, "Settings: the file name '" + dir.path() + "/caf\\xE9.vx8212' given to --" +
                          option +
                          " is not valid UTF-8; use a name in UTF-8.\nTry 'Settings --help' for "
                          "more information.\n");
    // The one entry is the settings file itself, so no sheet was written, under this name or a
    // changed one.
    QCOMPARE(entryCount(dir.path()), 1);
    QCOMPARE(file.content(), kBench);
}

void tst_SettingsCommandLine::wrongCommandLineIsToldWithoutADisplay_data()
{
    QTest::addColumn<QString>("startedAs");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");

    QTest::newRow("unknown option")
        << "Settings" << QStringList{"--bogus"} << "Settings: unknown option '--bogus'.";
    QTest::newRow("unknown option beside --open")
        << "Settings" << QStringList{"--open", "bench.vx8212", "-x"}
        << "Settings: unknown option '-x'.";
    QTest::newRow("adsample's option, twice")
        << "Settings" << QStringList{"--read", "--read"} << "Settings: unknown option '--read'.";
    QTest::newRow("short options together")
        << "Settings" << QStringList{"-qz"} << "Settings: unknown option '-q'.";
    QTest::newRow("no file name after --open")
        << "Settings" << QStringList{"--open"} << "Settings: --open needs a value.";
    QTest::newRow("stray argument") << "Settings" << QStringList{"bench.vx8212"}
                                    << "Settings: unexpected argument 'bench.vx8212'.";
    QTest::newRow("empty file name")
        << "Settings" << QStringList{"--open", ""} << "Settings: --open needs a file name.";
    QTest::newRow("toolkit option taken, ours refused")
        << "Settings" << QStringList{"-platform", "offscreen", "--bogus"}
        << "Settings: unknown option '--bogus'.";
    QTest::newRow("installed name") << "vx8212-settings" << QStringList{"--bogus"}
                                    << "vx8212-settings: unknown option '--bogus'.";
    QTest::newRow("sheet twice")
        << "Settings" << QStringList{"--export-sheet", "x.pdf", "--export-sheet", "y.pdf"}
        << "Settings: the option --export-sheet is given more than once; give it once.";
    QTest::newRow("settings file twice, the same")
        << "Settings" << QStringList{"--open", "bench.vx8212", "--open=bench.vx8212"}
        << "Settings: the option --open is given more than once; give it once.";
}

// Without any display, a wrong command line is told, with the way to the help, by the name the
// program was started by; no window system is reached.
void tst_SettingsCommandLine::wrongCommandLineIsToldWithoutADisplay()
{
    QFETCH(QString, startedAs);
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("bench.vx8212"), kBench));
    const QString program = dir.filePath(startedAs);
    QVERIFY(QFile::link(QStringLiteral(SETTINGS_PROGRAM), program));

    const Run run = settings(arguments, dir.path(), program);
    QCOMPARE(run.status, 2);
    const QStringList lines = run.err.split('\n');
    QCOMPARE(lines.size(), 3); // the message, the hint and the last line's end
    QCOMPARE(lines[0], says);
    QCOMPARE(lines[1], QString("Try '%1 --help' for more information.").arg(startedAs));
    QVERIFY(run.out.isEmpty());
}

// A window asked for where there is no display: a message of the program's own and status 1,
// not the toolkit's platform plugin message and an abort.
void tst_SettingsCommandLine::windowWithoutADisplayIsTold()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("bench.vx8212"), kBench));
    // The same message is expected with and without a settings file: a good file makes no
    // difference when the window cannot open.
    for (const QStringList &arguments : {QStringList{}, QStringList{"--open", "bench.vx8212"}}) {
        const Run run = settings(arguments, dir.path());
        QCOMPARE(run.status, 1);
        // Comparing the whole text also rules out lines from the toolkit before or after the
        // program's own message.
        QCOMPARE(run.err, QStringLiteral("Settings: there is no display to open the window on "
                                         "(DISPLAY and WAYLAND_DISPLAY are not set).\nStart it "
                                         "from a desktop session; 'Settings --help' lists what it "
                                         "does without one.\n"));
        QVERIFY(run.out.isEmpty());
    }
}

// A file given with --open is the window's file as after File > Open: Save Settings As offers it
// in its folder, the jumper sheet names it in its check line, and closing asks nothing.
void tst_SettingsCommandLine::windowStartsWithTheOpenedSettings()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("bench"));
    const QString name = dir.filePath("bench/set1.vx8212");
    QVERIFY(writeFile(name, kBench));
    SettingsCommandLine::Options options;
    QCOMPARE(SettingsCommandLine::read({"Settings", "--open", name}, "Settings", options),
             std::optional<int>());
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    SettingsCommandLine::prepareWindow(window, *menu, options);
    QVERIFY(window.settingsShown() == SettingsTest::benchSettings());
    QVERIFY(!menu->holdsUnsavedSettings());

    QString offeredFolder;
    QString offeredName;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            offeredFolder = dialog->directory().absolutePath();
            if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                offeredName = field->text();
            dialog->reject();
        }
    });
    poll.start(10);
    window.findChild<QAction *>("SaveSettingsAs1")->trigger();
    QCOMPARE(offeredFolder, dir.filePath("bench"));
    QCOMPARE(offeredName, QStringLiteral("set1.vx8212"));

    QCOMPARE(menu->settingsFileShown(), name);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils are not installed");
    QString failure;
    QVERIFY2(menu->exportJumperSheet(dir.filePath("sheet.pdf"), failure), qPrintable(failure));
    const QString sheet = pdfText(dir.filePath("sheet.pdf")).simplified();
    QVERIFY2(sheet.contains("vx8212-adsample --check set1.vx8212"), qPrintable(sheet));
}

// The box about a file that cannot be used opens over the maximised window, where the window
// system has put it, not where the window stood before it was placed.
void tst_SettingsCommandLine::windowStartTellsAnUnusableFileOverTheWindow()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("damaged.vx8212");
    QVERIFY(writeFile(name, QByteArray(kBench).replace("power = dc-dc", "power = mains")));
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    const CardSettings before = window.settingsShown();

    QString text;
    bool centred = false;
    int polls = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            text = box->text();
            const QPoint offset = box->frameGeometry().center() - window.frameGeometry().center();
            centred = window.windowHandle()->isExposed() && window.isMaximized() &&
                      offset.manhattanLength() <= 40;
            // Answered once over the window, or after far too long, which fails below.
            if (centred || ++polls == 1000)
                box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start(5);

    SettingsCommandLine::Options options;
    QCOMPARE(SettingsCommandLine::read({"Settings", "--open", name}, "Settings", options),
             std::optional<int>());
    SettingsCommandLine::prepareWindow(window, *menu, options);
    window.showMaximized();
    QTRY_VERIFY(!text.isEmpty());
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY2(text.contains("line 8"), qPrintable(text));
    QVERIFY(centred);
    QVERIFY(window.settingsShown() == before);
    QVERIFY(menu->settingsFileShown().isEmpty());
}

void tst_SettingsCommandLine::helpWindowComesOnlyAfterTheBoxIsClosed()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("damaged.vx8212");
    QVERIFY(writeFile(name, QByteArray(kBench).replace("power = dc-dc", "power = mains")));
    TMainForm window;
    auto *supporter = window.SetSup();
    auto *timer = supporter->findChild<QTimer *>("SupporterTimer");
    QVERIFY(timer);
    QSignalSpy ticks(timer, &QTimer::timeout);

    // The box runs its own event loop. While it is open this watch counts the supporter's ticks
    // (the help window is due on the first one) and looks for the help window; after three
    // ticks it answers the box, as the user closes it.
    MessageBoxAnswerer answerer;
    qsizetype ticksBeforeBox = -1;
    bool helpUnderBox = false;
    int watched = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (answerer.openBoxes() == 0)
            return;
        if (ticksBeforeBox < 0)
            ticksBeforeBox = ticks.size();
        const THelpForm *help = supporter->HelpForm();
        helpUnderBox = helpUnderBox || (help && help->isVisible());
        // Three ticks, or a box that waits far too long, which the checks below then fail.
        if (ticks.size() - ticksBeforeBox >= 3 || ++watched == 4000) {
            watch.stop();
            answerer.answer(QMessageBox::Ok);
        }
    });
    watch.start(5);

    SettingsCommandLine::Options options;
    QCOMPARE(SettingsCommandLine::read({"Settings", "--open", name}, "Settings", options),
             std::optional<int>());
    SettingsCommandLine::prepareWindow(window, *SettingsTest::addFileMenu(window), options);
    window.show();
    QTRY_COMPARE(answerer.seen().size(), 1);
    QTRY_COMPARE(answerer.openBoxes(), 0);
    QVERIFY2(!helpUnderBox, "the help window came up while the box was open");
    QVERIFY2(ticks.size() - ticksBeforeBox >= 3, "the supporter's timer did not run under the box");
    QTRY_VERIFY(supporter->HelpForm() && supporter->HelpForm()->isVisible());
}

// The application object made here serves the window tests. The display variables that settings()
// removes are gone only for the program it starts, not for this process.
QTEST_MAIN(tst_SettingsCommandLine)
#include "tst_settingscommandline.moc"
