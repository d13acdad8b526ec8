/*
 * Table-driven tests of chooseSettingsPlatform() and displayNamed(), which take a lookup function
 * for environment variables. Each row holds a small map of variables, and the test passes a lambda
 * that reads that map, so the rows set the result and not the session the tests run in. Both are
 * called as plain functions, without an application object.
 */
#include "platformchoice.h"

#include <QHash>
#include <QTest>

using startup::chooseSettingsPlatform;
using startup::displayNamed;

class TestPlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    void choiceFollowsTheSession_data();
    void choiceFollowsTheSession();
    void aWindowNeedsADisplayNamed_data();
    void aWindowNeedsADisplayNamed();
};

using Environment = QHash<QByteArray, QByteArray>;
// Test columns travel as QVariant, so the map must be a known metatype. The alias also keeps the
// comma between its template arguments out of the macro call.
Q_DECLARE_METATYPE(Environment)

void TestPlatformChoice::choiceFollowsTheSession_data()
{
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<QByteArray>("platform");

    // Qt tries such a list from left to right: Wayland gets its turn only when xcb cannot start.
    const QByteArray xFirst = "xcb;wayland";
    QTest::newRow("X session") << Environment{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}
                               << QByteArray();
    QTest::newRow("no session at all") << Environment{} << QByteArray();
    QTest::newRow("Wayland with XWayland")
        << Environment{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}} << xFirst;
    // The session type counts in any letter case: "Wayland" here, "wayland" in the next row.
    QTest::newRow("Wayland session type only, with XWayland")
        << Environment{{"XDG_SESSION_TYPE", "Wayland"}, {"DISPLAY", ":1"}} << xFirst;
    QTest::newRow("Wayland without X server")
        << Environment{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}
        << QByteArray("wayland");
    // A DISPLAY holding one blank names no X server, so xcb is left out of the answer.
    QTest::newRow("Wayland, DISPLAY empty")
        << Environment{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", " "}} << QByteArray("wayland");
    QTest::newRow("user chose Wayland") << Environment{{"WAYLAND_DISPLAY", "wayland-0"},
                                                       {"DISPLAY", ":0"},
                                                       {"QT_QPA_PLATFORM", "wayland"}}
                                        << QByteArray();
    QTest::newRow("user chose offscreen") << Environment{{"WAYLAND_DISPLAY", "w"},
                                                         {"DISPLAY", ":0"},
                                                         {"QT_QPA_PLATFORM", "offscreen"}}
                                          << QByteArray();
    // The value here is empty but not null, while a variable absent from the map reads as null.
    // Both must count as no choice.
    QTest::newRow("empty user choice counts as none")
        << Environment{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}}
        << xFirst;
    // WAYLAND_DISPLAY outweighs the session type: x11 alone gives no choice, as in the first row.
    QTest::newRow("X session with a stray WAYLAND_DISPLAY")
        << Environment{{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}}
        << xFirst;
}

void TestPlatformChoice::choiceFollowsTheSession()
{
    QFETCH(Environment, environment);
    QFETCH(QByteArray, platform);

    // value() returns an empty array for a name the map lacks, which is how an unset variable
    // looks to the function.
    QCOMPARE(chooseSettingsPlatform(
                 [&](const char *name) { return environment.value(QByteArray(name)); }),
             platform);
}

void TestPlatformChoice::aWindowNeedsADisplayNamed_data()
{
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<bool>("named");

    QTest::newRow("text console") << Environment{{"TERM", "linux"}} << false;
    QTest::newRow("tty session") << Environment{{"XDG_SESSION_TYPE", "tty"}} << false;
    QTest::newRow("blank DISPLAY") << Environment{{"DISPLAY", " "}} << false;
    QTest::newRow("X display") << Environment{{"DISPLAY", ":0"}} << true;
    QTest::newRow("Wayland display") << Environment{{"WAYLAND_DISPLAY", "wayland-0"}} << true;
    // The compositor's default socket serves a session that does not export its name.
    QTest::newRow("Wayland session type only")
        << Environment{{"XDG_SESSION_TYPE", "wayland"}} << true;
    // An explicit platform is enough without any display variable; offscreen needs no display.
    QTest::newRow("platform chosen") << Environment{{"QT_QPA_PLATFORM", "offscreen"}} << true;
}

void TestPlatformChoice::aWindowNeedsADisplayNamed()
{
    QFETCH(Environment, environment);
    QFETCH(bool, named);
    QCOMPARE(displayNamed([&](const char *name) { return environment.value(QByteArray(name)); }),
             named);
}

QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
