#include "supporter/idlehook.h"

#include "errorbox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <exception>

namespace {

class IdleHook : public QObject
{
public:
    static IdleHook &instance()
    {
        static IdleHook hook;
        return hook;
    }

    IdleHook()
    {
        m_patience.setSingleShot(true);
        m_patience.setInterval(std::chrono::seconds(5));
        // The timer's own event wakes the loop, so the next idle moment follows at once.
        connect(&m_patience, &QTimer::timeout, this, [this] { m_waitedLongEnough = true; });
    }

    void set(QObject *receiver, TIdleEvent handler)
    {
        m_receiver = receiver;
        m_handler = std::move(handler);
        m_waitedLongEnough = false;
        m_patience.stop();
        attach();
        watchFirstFrames(true);
    }

    void clear()
    {
        m_receiver = nullptr;
        m_handler = nullptr;
        watchFirstFrames(false);
    }

    bool assigned() const { return m_handler && m_receiver; }

    void setPatience(std::chrono::milliseconds patience) { m_patience.setInterval(patience); }

private:
    void attach()
    {
        auto *dispatcher = QAbstractEventDispatcher::instance(qApp ? qApp->thread() : nullptr);
        if (!dispatcher || dispatcher == m_dispatcher)
            return;
        m_dispatcher = dispatcher;
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleHook::idle);
    }

    // The windows' first frames matter only until the hook has first run: the application-wide
    // filter that notes them is there only meanwhile, and what it noted goes with it.
    void watchFirstFrames(bool watch)
    {
        if (watch == m_watchingFirstFrames || !qApp)
            return;
        m_watchingFirstFrames = watch;
        if (watch) {
            qApp->installEventFilter(this);
        } else {
            qApp->removeEventFilter(this);
            m_painted.clear();
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow() && !m_painted.contains(watched)) {
            // A window destroyed since it painted leaves a null entry: drop those first.
            m_painted.removeAll(nullptr);
            m_painted.append(static_cast<QWidget *>(watched));
        }
        return QObject::eventFilter(watched, event);
    }

    // Painting comes before idling, as on the platform the program was designed for: a window
    // shown (and not minimised) that has not painted its first frame yet is work still to do.
    bool firstFramesPending() const
    {
        if (!m_watchingFirstFrames)
            return false;
        const auto windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [this](QWidget *window) {
            return window->isVisible() && !window->isMinimized() &&
                   !window->testAttribute(Qt::WA_DontShowOnScreen) && !m_painted.contains(window);
        });
    }

    void idle()
    {
        if (!assigned()) {
            m_handler = nullptr;
            watchFirstFrames(false);
            return;
        }
        // The next idle moment comes after the paint. A window that the window system never lets
        // paint (placed off the screen, say) holds the idle event back only for a while: however
        // many idle moments pass meanwhile (a busy display server sends many events before the
        // first expose), the hook runs once the patience is used up.
        if (!m_waitedLongEnough && firstFramesPending()) {
            if (!m_patience.isActive())
                m_patience.start();
            return;
        }
        m_patience.stop();
        watchFirstFrames(false);
        // A copy: the handler may replace or clear itself while it runs.
        const TIdleEvent handler = m_handler;
        bool done = true;
        windowhelpers::runReportingErrors([&] { handler(qApp, done); });
        if (!done && assigned() && m_dispatcher)
            m_dispatcher->wakeUp();
    }

    QPointer<QObject> m_receiver;
    TIdleEvent m_handler;
    QPointer<QAbstractEventDispatcher> m_dispatcher;
    QList<QPointer<QWidget>> m_painted;
    // Runs while a shown window has not painted its first frame; the idle event waits no longer.
    QTimer m_patience;
    bool m_waitedLongEnough = false;
    bool m_watchingFirstFrames = false;
};

} // namespace

void setApplicationOnIdle(QObject *receiver, TIdleEvent handler)
{
    IdleHook::instance().set(receiver, std::move(handler));
}

void clearApplicationOnIdle()
{
    IdleHook::instance().clear();
}

bool applicationOnIdleAssigned()
{
    return IdleHook::instance().assigned();
}

void setApplicationOnIdleFirstFramePatience(std::chrono::milliseconds patience)
{
    IdleHook::instance().setPatience(patience);
}
