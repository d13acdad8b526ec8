#include "filedialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using windowhelpers::FileDialog;

namespace {

// A FIFO that no program writes: whoever opens it for reading waits in the open until a writer
// comes. A watch thread comes as that writer whenever a reader waits, so a reader never stays
// stuck, and notes that one came.
class WatchedFifo
{
public:
    explicit WatchedFifo(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_watch = std::thread([this] {
            while (!m_done) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~WatchedFifo()
    {
        m_done = true;
        m_watch.join();
    }
    Q_DISABLE_COPY_MOVE(WatchedFifo)

    bool made() const { return m_made; }
    bool opened() const { return m_opened; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_opened = false;
    std::atomic<bool> m_done = false;
    std::thread m_watch;
};

QString typeShown(const QFileSystemModel *model, const QString &path)
{
    const QModelIndex entry = model->index(path);
    return entry.isValid() ? entry.siblingAtColumn(2).data().toString() : QString();
}

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void listsAFolderWithoutOpeningItsEntries_data();
    void listsAFolderWithoutOpeningItsEntries();
    void saveAsksOnlyBeforeReplacingARegularFile_data();
    void saveAsksOnlyBeforeReplacingARegularFile();
};

void TestFileDialog::listsAFolderWithoutOpeningItsEntries_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("folder the dialog opens at") << false;
    // The name field's completer lists the folder on the window's thread.
    QTest::newRow("folder typed into the name field") << true;
}

// The dialog lists a FIFO that nobody writes and a file whose name tells nothing of its content
// (a PDF document by its first bytes): it shows both, with a type from the name and the kind,
// and neither is opened, so the dialog never waits on one.
void TestFileDialog::listsAFolderWithoutOpeningItsEntries()
{
    QFETCH(bool, typed);
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    QVERIFY(folder.isValid() && elsewhere.isValid());
    const QString notes = folder.filePath(QStringLiteral("notes"));
    const QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< >>\nendobj\n";
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    }
    const QString sniffed = QMimeDatabase().mimeTypeForData(pdf).comment();
    QVERIFY(!sniffed.isEmpty());
    const QString fifoPath = folder.filePath(QStringLiteral("waiting"));
    WatchedFifo fifo(fifoPath);
    QVERIFY(fifo.made());

    FileDialog dialog(nullptr, QStringLiteral("Open"), typed ? elsewhere.path() : folder.path(),
                      QStringLiteral("All files (*)"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (typed) {
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setFocus();
        QTest::keyClicks(name, folder.path() + QLatin1Char('/'));
    }
    const auto *model = dialog.findChild<QFileSystemModel *>();
    QVERIFY(model);
    QTRY_VERIFY(!typeShown(model, fifoPath).isEmpty() && !typeShown(model, notes).isEmpty());
    const QString notesType = typeShown(model, notes);
    QVERIFY2(notesType != sniffed, qPrintable(notesType));
    QVERIFY(!model->index(notes).data(Qt::DecorationRole).value<QIcon>().isNull());
    dialog.close();
    QVERIFY2(!fifo.opened(), "the dialog opened the FIFO");
}

void TestFileDialog::saveAsksOnlyBeforeReplacingARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("asked");
    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("link to a regular file") << "link to file" << true;
    QTest::newRow("FIFO") << "fifo" << false;
    QTest::newRow("link to a FIFO") << "link to fifo" << false;
    QTest::newRow("character device") << "device" << false;
    QTest::newRow("new name") << "new" << false;
}

// Saving to a name that exists asks whether to replace it only where it is replaced: a regular
// file, or a link to one. A FIFO or a device is written into, so it is taken at once, as a new
// name is.
void TestFileDialog::saveAsksOnlyBeforeReplacingARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, asked);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("kept.csv"));
    {
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    const QString fifoPath = folder.filePath(QStringLiteral("pipe.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifoPath).constData(), 0600), 0);
    QString chosen = folder.filePath(QStringLiteral("chosen.csv"));
    if (kind == QLatin1String("file"))
        chosen = file;
    else if (kind == QLatin1String("fifo"))
        chosen = fifoPath;
    else if (kind == QLatin1String("device"))
        chosen = QStringLiteral("/dev/null");
    else if (kind.startsWith(QLatin1String("link")))
        QVERIFY(QFile::link(kind.endsWith(QLatin1String("fifo")) ? fifoPath : file, chosen));

    FileDialog dialog(nullptr, QStringLiteral("Save"), folder.path(),
                      QStringLiteral("Comma-separated values (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(chosen);
    QSignalSpy selected(&dialog, &QFileDialog::fileSelected);

    bool questionShown = false;
    QTimer answer;
    connect(&answer, &QTimer::timeout, &dialog, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            questionShown = true;
            box->button(QMessageBox::No)->click();
        }
    });
    answer.start(10);
    dialog.accept();
    answer.stop();

    QCOMPARE(questionShown, asked);
    if (asked) {
        QCOMPARE(selected.count(), 0);
        QVERIFY(dialog.isVisible());
    } else {
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.constFirst().constFirst().toString(), chosen);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
