#include "csvlog.h"
#include "sample0.h"
#include "samplewindowsupport.h"
#include "simfixture.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// A window polling the simulated card at 300, shown.
struct PollingWindow
{
    PollingWindow()
        : sim(dalvex::CardConfig::builtIn())
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, WindowWait))
            qFatal("the sample window was not shown");
        window.findChild<QLineEdit *>("Addr")->setText("300");
        QTest::mouseClick(window.findChild<QPushButton *>("BeginBTN"), Qt::LeftButton);
    }
    QPushButton *logButton() { return window.findChild<QPushButton *>("LogButton"); }
    QLabel *logStatus() { return window.findChild<QLabel *>("LogStatus"); }

    SimulatedCardFixture sim;
    TMainFomr window;
};

} // namespace

class TestLogging : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void additionsLieInFreeSpaceAfterTheDesignedKeyboardOrder();
    void logHoldsWhatTheWindowShowsUntilStopped();
    void eachRowHoldsTheOutputsItsInputsWereReadWith();
    void logButtonAsksForTheFile();
    void unwritableFileIsReportedAndNothingIsLogged();
    void writeErrorStopsLoggingWithOneMessageAndKeepsTheFile();
    void logIntoAFifoGoesToItsReaderOrIsRefusedAtOnce_data();
    void logIntoAFifoGoesToItsReaderOrIsRefusedAtOnce();
    void logTimesAreLocalWithTheirOffsetAndMicroseconds();
    void fifoWhoseReaderStopsReadingEndsLoggingWithoutHoldingTheWindow();
};

void TestLogging::cleanup()
{
    for (QMessageBox *box : errorBoxes())
        box->close();
}

void TestLogging::additionsLieInFreeSpaceAfterTheDesignedKeyboardOrder()
{
    PollingWindow p;
    QCOMPARE(p.window.size(), QSize(428, 475)); // the window did not grow
    const QStringList added{"ChartButton", "LogButton", "LogStatus"};
    for (const QString &name : added) {
        auto *control = p.window.findChild<QWidget *>(name);
        QVERIFY(control);
        QVERIFY(p.window.rect().contains(control->geometry()));
        // Buttons follow Stop in the keyboard order (keyboardOrderIsAsDesigned); the line is
        // only read.
        QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), name.endsWith("Button"));
        for (QWidget *other : p.window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other == control || other->isWindow() || added.contains(other->objectName()))
                continue;
            QVERIFY2(!control->geometry().intersects(other->geometry()),
                     qPrintable(name + " overlaps " + other->objectName()));
        }
    }
    auto *chart = p.window.findChild<QPushButton *>("ChartButton");
    QCOMPARE(chart->text(), QStringLiteral("&Chart..."));
    QCOMPARE(chart->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    QCOMPARE(p.logButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_L));
}

void TestLogging::logHoldsWhatTheWindowShowsUntilStopped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("readings.csv");
    PollingWindow p;
    QCOMPARE(p.logButton()->text(), QStringLiteral("&Log..."));
    QVERIFY(p.logStatus()->isHidden());

    QString failure;

    QVERIFY2(p.window.startLogging(path, failure), qPrintable(failure));
    QVERIFY(p.window.isLogging());
    QCOMPARE(p.logButton()->text(), QStringLiteral("Stop &Log"));
    QVERIFY(p.logStatus()->isVisible());
    QCOMPARE(p.logStatus()->text(), QStringLiteral("Logging to readings.csv"));
    QCOMPARE(fileLines(path), QStringList{csv::header()});

    QTest::mouseClick(p.window.findChild<TUpDown *>("dac0Spin")->upButton(), Qt::LeftButton);
    for (int poll = 0; poll < 2; ++poll) {
        p.window.Timer1Timer();
        const QStringList lines = fileLines(path);
        QCOMPARE(lines.size(), 2 + poll);
        const QStringList fields = lines.last().split(',');
        QCOMPARE(fields.size(), 35);
        for (int k = 0; k < 16; ++k)
            QCOMPARE(fields[2 + 2 * k], p.window.channelEdit(k)->text());
        QCOMPARE(fields[1], QStringLiteral("42598")); // input 0 of the built-in card: 1.5 V
        QCOMPARE(p.window.findChild<QLineEdit *>("dac0EDIT")->text(),
                 QStringLiteral("0.9912109375"));
        // The outputs as they stood while the inputs were read: before the first poll wrote
        // them, not known.
        QCOMPARE(fields[33], poll == 0 ? QString() : QStringLiteral("0.9912109375"));
        QCOMPARE(fields[34], poll == 0 ? QString() : QStringLiteral("0"));
    }

    QTest::mouseClick(p.logButton(), Qt::LeftButton);
    QVERIFY(!p.window.isLogging());
    QCOMPARE(p.logButton()->text(), QStringLiteral("&Log..."));
    QVERIFY(p.logStatus()->isHidden());
    p.window.Timer1Timer();
    QCOMPARE(fileLines(path).size(), 3);
    QVERIFY(p.window.timer()->isActive());
}

// DAC 0 is wired to input 2 and DAC 1 to input 3: on every row that names the outputs, those
// inputs read what the row says stood on them. Begin forgets the outputs again, though the steps
// go on.
void TestLogging::eachRowHoldsTheOutputsItsInputsWereReadWith()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("readings.csv");
    PollingWindow p;
    p.window.timer()->stop(); // the polls come from the test alone
    QString failure;
    QVERIFY2(p.window.startLogging(path, failure), qPrintable(failure));
    auto *spin0 = p.window.findChild<TUpDown *>("dac0Spin");
    auto *spin1 = p.window.findChild<TUpDown *>("dac1SPIN");
    // Steps up (or down, when negative) on either output, then a poll. The inputs' range is
    // -5 to 5 V.
    const auto poll = [&](int steps0, int steps1) {
        for (int i = 0; i < qAbs(steps0); ++i)
            QTest::mouseClick(steps0 > 0 ? spin0->upButton() : spin0->downButton(), Qt::LeftButton);
        for (int i = 0; i < qAbs(steps1); ++i)
            QTest::mouseClick(steps1 > 0 ? spin1->upButton() : spin1->downButton(), Qt::LeftButton);
        p.window.Timer1Timer();
    };
    poll(3, 1);
    poll(0, 0);
    poll(2, 0);
    poll(0, 4);
    QTest::mouseClick(p.window.findChild<QPushButton *>("Stop"), Qt::LeftButton);
    QTest::mouseClick(p.window.findChild<QPushButton *>("BeginBTN"), Qt::LeftButton);
    p.window.timer()->stop();
    poll(-2, -3);
    poll(0, 0);

    const QStringList lines = fileLines(path);
    QCOMPARE(lines.size(), 7);
    const QStringList dac0{"", "2.97119140625", "2.97119140625", "4.951171875",
                           "", "2.97119140625"};
    const QStringList dac1{"", "0.9912109375", "0.9912109375", "0.9912109375", "", "1.97998046875"};
    for (int row = 0; row < 6; ++row) {
        const QStringList fields = lines[row + 1].split(',');
        QCOMPARE(fields.size(), 35);
        QCOMPARE(fields[33], dac0[row]);
        QCOMPARE(fields[34], dac1[row]);
        if (fields[33].isEmpty())
            continue;
        // ch2_volts and ch3_volts: the 16-bit inputs read a 12-bit output within a millivolt.
        QVERIFY2(qAbs(fields[6].toDouble() - fields[33].toDouble()) < 1e-3,
                 qPrintable(lines[row + 1]));
        QVERIFY2(qAbs(fields[8].toDouble() - fields[34].toDouble()) < 1e-3,
                 qPrintable(lines[row + 1]));
    }
}

void TestLogging::logButtonAsksForTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.csv");
    PollingWindow p;
    QTest::mouseClick(p.logButton(), Qt::LeftButton);
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = p.window.findChild<QFileDialog *>("LogFileDialog")) &&
                dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose the file to log the readings to"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(!p.window.isLogging()); // nothing happens until a file is chosen
    // Typed into the name field: selectFile() leaves a field that has the focus alone.
    QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")));
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save),
                      Qt::LeftButton);
    QVERIFY(p.window.isLogging());
    QCOMPARE(p.logStatus()->text(), QStringLiteral("Logging to bench.csv"));
    QCOMPARE(fileLines(path), QStringList{csv::header()});

    // Cancelling the dialog starts nothing.
    p.window.stopLogging();
    QTest::mouseClick(p.logButton(), Qt::LeftButton);
    QTRY_VERIFY((dialog = p.window.findChild<QFileDialog *>("LogFileDialog")) &&
                dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    QVERIFY(!p.window.isLogging());
    QCOMPARE(p.logButton()->text(), QStringLiteral("&Log..."));
}

void TestLogging::unwritableFileIsReportedAndNothingIsLogged()
{
    PollingWindow p;
    // Asked by the program, the window gives the reason back and shows no box.
    QString error;
    QVERIFY(!p.window.startLogging("/dev/full", error));
    QVERIFY2(error.startsWith("Writing /dev/full failed"), qPrintable(error));
    QVERIFY(errorBoxes().isEmpty());
    QVERIFY(!p.window.isLogging());

    // Chosen in the Log button's dialog, the same reason is shown in the error box.
    QTest::mouseClick(p.logButton(), Qt::LeftButton);
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = p.window.findChild<QFileDialog *>("LogFileDialog")) &&
                dialog->isVisible());
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(QStringLiteral("/dev/full"));
    static_cast<QDialog *>(dialog)->accept();
    QTRY_COMPARE(errorBoxes().size(), 1);
    const auto boxes = errorBoxes();
    QCOMPARE(boxes[0]->icon(), QMessageBox::Critical);
    QCOMPARE(boxes[0]->text(), error);
    QVERIFY(!p.window.isLogging());
    QCOMPARE(p.logButton()->text(), QStringLiteral("&Log..."));
    QVERIFY(p.window.timer()->isActive()); // polling is not disturbed
}

void TestLogging::writeErrorStopsLoggingWithOneMessageAndKeepsTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("readings.csv");
    PollingWindow p;
    QString failure;
    QVERIFY2(p.window.startLogging(path, failure), qPrintable(failure));
    p.window.Timer1Timer();
    const QStringList kept = fileLines(path);
    QCOMPARE(kept.size(), 2);

    // The file may not grow past its present size, as on a full disk.
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{rlim_t(QFileInfo(path).size()), old.rlim_max};
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    p.window.Timer1Timer();
    p.window.Timer1Timer();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    const auto boxes = errorBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0]->text().contains("Writing " + path + " failed"),
             qPrintable(boxes[0]->text()));
    QVERIFY(!p.window.isLogging());
    QCOMPARE(p.logButton()->text(), QStringLiteral("&Log..."));
    QVERIFY(p.logStatus()->isHidden());
    QCOMPARE(fileLines(path), kept);
    QVERIFY(p.window.timer()->isActive());
}

void TestLogging::logIntoAFifoGoesToItsReaderOrIsRefusedAtOnce_data()
{
    QTest::addColumn<bool>("readerWaits");
    QTest::newRow("a program reads the FIFO") << true;
    QTest::newRow("nobody reads it: refused, the window goes on") << false;
}

void TestLogging::logIntoAFifoGoesToItsReaderOrIsRefusedAtOnce()
{
    QFETCH(bool, readerWaits);
    QTemporaryDir dir;
    const QString path = dir.filePath("readings");
    const QByteArray encoded = QFile::encodeName(path);
    QVERIFY(::mkfifo(encoded.constData(), 0600) == 0);
    const int reader = readerWaits ? ::open(encoded.constData(), O_RDONLY | O_NONBLOCK) : -1;
    PollingWindow p;

    // Picked in the dialog by its name, which has no suffix: the FIFO is meant, not a new file
    // "readings.csv" beside it.
    QTest::mouseClick(p.logButton(), Qt::LeftButton);
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = p.window.findChild<QFileDialog *>("LogFileDialog")) &&
                dialog->isVisible());
    // Typed into the name field: selectFile() leaves a field that has the focus alone.
    QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")));
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save),
                      Qt::LeftButton);
    QCOMPARE(p.window.isLogging(), readerWaits);
    QVERIFY(!QFileInfo::exists(path + ".csv"));
    struct stat st = {};
    QVERIFY(::lstat(encoded.constData(), &st) == 0 && S_ISFIFO(st.st_mode)); // never replaced
    QVERIFY(p.window.timer()->isActive());
    if (!readerWaits) {
        const auto boxes = errorBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0]->text().contains(path) &&
                     boxes[0]->text().contains("no program reads from it"),
                 qPrintable(boxes[0]->text()));
        QVERIFY(!p.window.isLogging());
        return;
    }
    p.window.Timer1Timer();
    p.window.stopLogging();
    QByteArray got(64 * 1024, '\0');
    got.truncate(std::max<ssize_t>(0, ::read(reader, got.data(), got.size())));
    ::close(reader);
    const QStringList lines = QString::fromUtf8(got).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], csv::header());
    QCOMPARE(lines[1].split(',').size(), 35);
}

// The window's log gives its times as --read does: the local time with the offset from UTC the
// local time has then, to the microsecond, later from poll to poll.
void TestLogging::logTimesAreLocalWithTheirOffsetAndMicroseconds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("readings.csv");
    PollingWindow p;
    QString failure;
    QVERIFY2(p.window.startLogging(path, failure), qPrintable(failure));
    p.window.Timer1Timer();
    p.window.Timer1Timer();
    const QStringList lines = fileLines(path);
    QCOMPARE(lines.size(), 3);
    static const QRegularExpression form(
        R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)\.(\d{6})([+-]\d\d:\d\d)$)");
    QStringList times;
    for (const QString &line : lines.mid(1)) {
        const QString text = line.section(',', 0, 0);
        const QRegularExpressionMatch match = form.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const QDateTime time =
            QDateTime::fromString(match.captured(1) + match.captured(3), Qt::ISODate);
        QVERIFY2(time.isValid(), qPrintable(text));
        QVERIFY2(qAbs(time.secsTo(QDateTime::currentDateTime())) < 600, qPrintable(text));
        QCOMPARE(time.offsetFromUtc(), time.toLocalTime().offsetFromUtc());
        QCOMPARE(time.toLocalTime().toString("yyyy-MM-ddTHH:mm:ss"), match.captured(1));
        times << QString::number(time.toSecsSinceEpoch()) + match.captured(2);
    }
    QVERIFY2(times[1].toLongLong() > times[0].toLongLong(), qPrintable(lines.join('\n')));
}

// A FIFO whose reader stays but stops reading (a paused pager, a hung network pipe) fills up; the
// window never waits for room in it: the row that finds none ends logging with one message, as a
// full disk does, and the rows before reach the reader whole.
void TestLogging::fifoWhoseReaderStopsReadingEndsLoggingWithoutHoldingTheWindow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("readings");
    const QByteArray encoded = QFile::encodeName(path);
    QVERIFY(::mkfifo(encoded.constData(), 0600) == 0);
    const int reader = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    // Two pages of room: a few rows fill it.
    QVERIFY(::fcntl(reader, F_SETPIPE_SZ, 8192) > 0);
    PollingWindow p;
    QString failure;
    QVERIFY2(p.window.startLogging(path, failure), qPrintable(failure));

    // Should a write hold the window, the FIFO is read after a while so that the test can tell.
    std::promise<void> finished;
    std::thread rescue([reader, over = finished.get_future()] {
        if (over.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
            return;
        char buffer[4096];
        while (over.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            while (::read(reader, buffer, sizeof buffer) > 0) {
            }
    });
    int polls = 0;
    for (; polls < 200 && p.window.isLogging() && errorBoxes().isEmpty(); ++polls)
        p.window.Timer1Timer();
    finished.set_value();
    rescue.join();

    QVERIFY(!p.window.isLogging());
    const auto boxes = errorBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0]->text().contains("Writing " + path + " failed") &&
                 boxes[0]->text().contains("does not keep up"),
             qPrintable(boxes[0]->text()));
    QCOMPARE(p.logButton()->text(), QStringLiteral("&Log..."));
    // The window polls on, with nothing more to tell.
    p.window.Timer1Timer();
    QVERIFY(p.window.timer()->isActive());
    QCOMPARE(errorBoxes().size(), 1);
    QByteArray got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    ::close(reader);
    QVERIFY(got.endsWith('\n'));
    const QStringList lines = QString::fromUtf8(got).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines[0], csv::header());
    // Every poll but the last one reached the reader, whole.
    QCOMPARE(lines.size(), polls);
    for (qsizetype i = 1; i < lines.size(); ++i)
        QCOMPARE(lines[i].split(',').size(), 35);
}

QTEST_MAIN(TestLogging)
#include "tst_logging.moc"
