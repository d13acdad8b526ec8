/*
 * Picks the Qt platform from environment variables and words the errors for a start without a
 * usable display. The decisions read variables through a function passed in, so they can run on an
 * environment other than the process's own. PlatformStartWatch keeps its state in file-level
 * variables shared with the message handler, so only one watch may be active at a time.
 */
#include "platformchoice.h"

#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace startup {

namespace {

// Either sign is enough; XDG_SESSION_TYPE is trimmed and lowercased first, so "Wayland" counts
// too.
bool isWaylandSession(const std::function<QByteArray(const char *)> &environment)
{
    return !environment("WAYLAND_DISPLAY").isEmpty() ||
           environment("XDG_SESSION_TYPE").trimmed().toLower() == "wayland";
}

struct HeldMessage
{
    QtMsgType type;
    // The message context holds only a pointer, which may not outlive the call, so the bytes are
    // copied.
    QByteArray category;
    QString text;
};

// Non-null exactly while a watch is active; started() uses it as that flag.
QtMessageHandler toolkitHandler = nullptr;
QString startFailure;
QList<HeldMessage> heldMessages;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The toolkit's last word when none of its platforms started; any other fatal message keeps
    // the toolkit's own end.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        // Written straight to stderr, past the held messages, which are dropped; _exit() then
        // prevents the abort that follows a fatal message.
        std::fputs(qPrintable(startFailure), stderr);
        std::fflush(stderr);
        _exit(1);
    }
    if (type == QtFatalMsg) {
        // Passed on at once, since Qt ends the program after a fatal message and a held one would
        // never be shown.
        toolkitHandler(type, context, text);
        return;
    }
    heldMessages.append({type, QByteArray(context.category), text});
}

} // namespace

// For example, WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 gives "xcb;wayland", the same without
// DISPLAY gives "wayland", and DISPLAY=:0 in an X session gives an empty result.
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
    // This only checks that a display is named, not that it answers; PlatformStartWatch covers
    // that failure.
    if (displayNamed([](const char *name) { return qgetenv(name); }))
        return true;
    std::fputs(qPrintable(noDisplayMessage(program)), stderr);
    return false;
}

QString unreachableDisplayMessage(const QString &program,
                                  const std::function<QByteArray(const char *)> &environment)
{
    const QString hint =
        QStringLiteral("\n'%1 --help' lists what it does without a display.\n").arg(program);
    const QByteArray chosen = environment("QT_QPA_PLATFORM").trimmed();
    if (!chosen.isEmpty()) {
        // Both values go into one arg() call, so a "%1" inside either is not taken for a
        // placeholder.
        return QStringLiteral("%1: the window system platform \"%2\" chosen with "
                              "QT_QPA_PLATFORM cannot be started.")
                   .arg(program, QString::fromLocal8Bit(chosen)) +
               hint;
    }
    const QByteArray x = environment("DISPLAY").trimmed();
    const QString xDisplay =
        QStringLiteral("the X display \"%1\" named in DISPLAY").arg(QString::fromLocal8Bit(x));
    QString wayland;
    if (const QByteArray name = environment("WAYLAND_DISPLAY").trimmed(); !name.isEmpty()) {
        wayland = QStringLiteral("the Wayland display \"%1\" named in WAYLAND_DISPLAY")
                      .arg(QString::fromLocal8Bit(name));
    } else if (isWaylandSession(environment)) {
        // Reached when only XDG_SESSION_TYPE tells of Wayland, so the default socket name is
        // shown.
        wayland = QStringLiteral("this Wayland session's display \"wayland-0\"");
    }
    QString what;
    if (!x.isEmpty() && !wayland.isEmpty())
        what = QStringLiteral("neither %1 nor %2 can be reached").arg(xDisplay, wayland);
    else if (!wayland.isEmpty())
        what = wayland + QStringLiteral(" cannot be reached");
    else
        what = xDisplay + QStringLiteral(" cannot be reached");
    return QStringLiteral("%1: %2: no display server answers there, or it refuses this user.")
               .arg(program, what) +
           hint;
}

PlatformStartWatch::PlatformStartWatch(const QString &program)
{
    // The text must be made now: after applySettingsPlatform() QT_QPA_PLATFORM may hold
    // "xcb;wayland", which would be reported as the user's own choice. It must also be ready
    // before the handler that prints it is installed.
    startFailure =
        unreachableDisplayMessage(program, [](const char *name) { return qgetenv(name); });
    toolkitHandler = qInstallMessageHandler(holdMessage);
}

PlatformStartWatch::~PlatformStartWatch()
{
    started();
}

void PlatformStartWatch::started()
{
    // Makes a second call harmless, such as the destructor's after an explicit started().
    if (!toolkitHandler)
        return;
    // The old handler goes back first, so that the messages replayed below reach it and are not
    // held again.
    qInstallMessageHandler(toolkitHandler);
    toolkitHandler = nullptr;
    const QList<HeldMessage> held = std::exchange(heldMessages, {});
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

void applySettingsPlatform()
{
    const QByteArray platform =
        chooseSettingsPlatform([](const char *name) { return qgetenv(name); });
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace startup
