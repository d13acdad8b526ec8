#pragma once

#include <QByteArray>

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

} // namespace startup
