// Loaded into a program by the start-up benchmark through LD_PRELOAD, never linked by it: ends the
// process as soon as the first frame of the window named by VX_FIRSTFRAME_WINDOW (its object name
// or its class name) has been painted. So callgrind counts the program's own start, as a user
// starts it (command line, platform, fonts, signal watch, libraries), up to that frame.

#include "firstframe.h"

#include <QCoreApplication>

namespace {

void watchForFirstFrame()
{
    const QString name = qEnvironmentVariable("VX_FIRSTFRAME_WINDOW");
    if (name.isEmpty())
        return;
    // Owned by the application; the process ends at the frame, so it is never freed.
    auto *watch = new startupbench::FirstFrame([name](const QWidget *window) {
        return window->objectName() == name ||
               QLatin1String(window->metaObject()->className()) == name;
    });
    watch->setParent(QCoreApplication::instance());
}

} // namespace

// Runs inside the application object's constructor, before the program builds any window.
Q_COREAPP_STARTUP_FUNCTION(watchForFirstFrame)
