#include "platformchoice.h"

#include <QtGlobal>

#include <cstdio>

namespace startup {

namespace {

bool isWaylandSession(const std::function<QByteArray(const char *)> &environment)
{
    return !environment("WAYLAND_DISPLAY").isEmpty() ||
           environment("XDG_SESSION_TYPE").trimmed().toLower() == "wayland";
}

} // namespace

QByteArray chooseSettingsPlatform(const std::function<QByteArray(const char *)> &environment)
{
    if (!environment("QT_QPA_PLATFORM").trimmed().isEmpty())
        return {};
    if (!isWaylandSession(environment))
        return {};
    // Without an X server Qt's default (X) would fail: run on Wayland, the compositor placing
    // the popups.
    if (environment("DISPLAY").trimmed().isEmpty())
        return QByteArrayLiteral("wayland");
    // Qt tries the platforms in order: X first, Wayland when the X server cannot be reached.
    return QByteArrayLiteral("xcb;wayland");
}

bool displayNamed(const std::function<QByteArray(const char *)> &environment)
{
    // A Wayland session without WAYLAND_DISPLAY still reaches its compositor under the default
    // socket name.
    return !environment("QT_QPA_PLATFORM").trimmed().isEmpty() ||
           !environment("DISPLAY").trimmed().isEmpty() || isWaylandSession(environment);
}

QString noDisplayMessage(const QString &program)
{
    return QStringLiteral("%1: there is no display to open the window on (DISPLAY and "
                          "WAYLAND_DISPLAY are not set).\nStart it from a desktop session; "
                          "'%1 --help' lists what it does without one.\n")
        .arg(program);
}

bool checkDisplay(const QString &program)
{
    if (displayNamed([](const char *name) { return qgetenv(name); }))
        return true;
    std::fputs(qPrintable(noDisplayMessage(program)), stderr);
    return false;
}

void applySettingsPlatform()
{
    const QByteArray platform =
        chooseSettingsPlatform([](const char *name) { return qgetenv(name); });
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace startup
