#include "platformchoice.h"

#include <QtGlobal>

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

void applySettingsPlatform()
{
    const QByteArray platform =
        chooseSettingsPlatform([](const char *name) { return qgetenv(name); });
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace startup
