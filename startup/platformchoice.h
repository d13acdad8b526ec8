#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace startup {

// The window system platform Settings asks Qt for, from the environment it was started in.
// On a Wayland session a program may not place its own windows, but the popups must sit beside
// their circles; so when an X server is reachable there as well (XWayland, DISPLAY set), the
// program runs on it, falling back to Wayland when the X connection fails; without one it runs
// on Wayland. A platform the user chose with QT_QPA_PLATFORM is always kept. An empty result
// (an X session, or no session at all) leaves the choice to Qt.
QByteArray chooseSettingsPlatform(const std::function<QByteArray(const char *)> &environment);

// Applies chooseSettingsPlatform() to this process's environment; call before the application
// object is created.
void applySettingsPlatform();

// Whether a window can be opened from this environment: an X display or a Wayland session is
// named, or the user chose a Qt platform (QT_QPA_PLATFORM). Without any of them, Qt would end the
// program with its platform plugin's message; a program asks first and says why itself.
bool displayNamed(const std::function<QByteArray(const char *)> &environment);

// The line a program prints when displayNamed() is false for this process, with the hint to its
// command lines that need no display, for standard error.
QString noDisplayMessage(const QString &program);

// For a program about to open its window: false, with noDisplayMessage() on standard error, when
// this process's environment names no display.
bool checkDisplay(const QString &program);

// The line a program prints when no window system platform could be started from the
// environment it was started in (before applySettingsPlatform()): the platform the user chose
// with QT_QPA_PLATFORM, or else the displays DISPLAY and the Wayland session name, none of which
// could be reached; with the hint to its command lines that need no display, for standard error.
QString unreachableDisplayMessage(const QString &program,
                                  const std::function<QByteArray(const char *)> &environment);

// Watches the making of the application object, which connects to the window system. Create it
// before applySettingsPlatform() and the application object, call started() once the object is
// made. Meanwhile the toolkit's messages are held; when no platform can be started, the toolkit
// would end the program by an abort, with its own advice: the watch prints
// unreachableDisplayMessage() instead and ends the program with status 1, as a start without any
// display does. Once started, the held messages go on to standard error as before.
class PlatformStartWatch
{
public:
    explicit PlatformStartWatch(const QString &program);
    ~PlatformStartWatch();
    Q_DISABLE_COPY_MOVE(PlatformStartWatch)

    void started();
};

} // namespace startup
