#include "idlehook.h"
#include "errorreport.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QThread>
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
    }

    void idle()
    {
        if (!assigned()) {
            m_handler = nullptr;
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
