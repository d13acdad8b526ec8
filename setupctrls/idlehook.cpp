#include "idlehook.h"
#include "applicationerror.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QThread>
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

    void set(QObject *receiver, TIdleEvent handler)
    {
        m_receiver = receiver;
        m_handler = std::move(handler);
        attach();
    }

    void clear()
    {
        m_receiver = nullptr;
        m_handler = nullptr;
    }

    bool assigned() const { return m_handler && m_receiver; }

private:
    void attach()
    {
        auto *dispatcher = QAbstractEventDispatcher::instance(qApp ? qApp->thread() : nullptr);
        if (!dispatcher || dispatcher == m_dispatcher)
            return;
        m_dispatcher = dispatcher;
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleHook::idle);
        if (qApp)
            qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow() && !m_painted.contains(watched))
            m_painted.append(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }

    // Painting comes before idling, as on the platform the program was designed for: a window
    // shown (and not minimised) that has not painted its first frame yet is work still to do.
    bool firstFramesPending() const
    {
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
            return;
        }
        // The next idle moment comes after the paint. A window that the window system never lets
        // paint (placed off the screen, say) holds the idle event back only for a while.
        if (m_deferred < MaxDeferred && firstFramesPending()) {
            ++m_deferred;
            return;
        }
        // A copy: the handler may replace or clear itself while it runs.
        const TIdleEvent handler = m_handler;
        bool done = true;
        runReportingErrors([&] { handler(qApp, done); });
        if (!done && assigned() && m_dispatcher)
            m_dispatcher->wakeUp();
    }

    QPointer<QObject> m_receiver;
    TIdleEvent m_handler;
    QPointer<QAbstractEventDispatcher> m_dispatcher;
    static constexpr int MaxDeferred = 100;
    QList<QPointer<QWidget>> m_painted;
    int m_deferred = 0;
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
