#include "platformchoice.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Environment = QHash<QByteArray, QByteArray>;

// An X display number that no server on this machine serves: neither its socket file, nor its
// lock file, nor its abstract socket exists.
QByteArray freeXDisplay()
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray listed = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    for (int number = 437;; ++number) {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
        if (!QFileInfo::exists(QString::fromLatin1(socket)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
            !listed.contains(socket + '\n'))
            return ':' + QByteArray::number(number);
    }
}

} // namespace

Q_DECLARE_METATYPE(Environment)

class TestUnreachableDisplay : public QObject
{
    Q_OBJECT

private slots:
    void windowWithoutItsDisplayEndsWithStatusOne_data();
    void windowWithoutItsDisplayEndsWithStatusOne();

private:
    QTemporaryDir m_runtime; // a session's runtime folder without a Wayland socket
};

void TestUnreachableDisplay::windowWithoutItsDisplayEndsWithStatusOne_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<Environment>("environment");

    const QByteArray x = freeXDisplay();
    for (const QString &program : {QStringLiteral(SETTINGS_PROGRAM), QStringLiteral(ADSAMPLE)}) {
        const QByteArray name = QFileInfo(program).fileName().toUtf8();
        QTest::addRow("%s, X display", name.constData()) << program << Environment{{"DISPLAY", x}};
        // Settings tries X first there and Wayland after it, adsample the other way round.
        QTest::addRow("%s, X display and Wayland", name.constData())
            << program << Environment{{"DISPLAY", x}, {"WAYLAND_DISPLAY", "vx-none"}};
        QTest::addRow("%s, platform chosen", name.constData())
            << program << Environment{{"DISPLAY", x}, {"QT_QPA_PLATFORM", "xcb"}};
    }
    QTest::addRow("Settings, Wayland session")
        << QStringLiteral(SETTINGS_PROGRAM) << Environment{{"XDG_SESSION_TYPE", "wayland"}};
}

// The display a window program is started for cannot be reached: the program says so, naming
// it, and ends with status 1 as it does without any display; no abort, and none of the
// toolkit's own advice on standard error.
void TestUnreachableDisplay::windowWithoutItsDisplayEndsWithStatusOne()
{
    QFETCH(QString, program);
    QFETCH(Environment, environment);
    QVERIFY(m_runtime.isValid());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(QString::fromLatin1(it.key()), QString::fromLatin1(it.value()));

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {});
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(err, startup::unreachableDisplayMessage(
                      QFileInfo(program).fileName(),
                      [&](const char *name) { return environment.value(name); }));
    QVERIFY(err.contains(
        QString::fromLatin1(environment.value("QT_QPA_PLATFORM", environment.value("DISPLAY")))));
}

QTEST_GUILESS_MAIN(TestUnreachableDisplay)
#include "tst_unreachabledisplay.moc"
