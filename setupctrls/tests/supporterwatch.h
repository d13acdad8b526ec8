#pragma once

#include "supporter/tsetupsupporter.h"

#include <QAbstractEventDispatcher>
#include <QSignalSpy>
#include <QTimer>

// Watches a supporter's timer and records its state at the end of the idle moment in which it
// built its windows. Made after the supporter's idle hook was installed, the watch runs in that
// same moment, after the build and before any timer can fire, however loaded the machine is.
class SupporterWatch
{
public:
    explicit SupporterWatch(TSetupSupporter *supporter)
        : timer(supporter->findChild<QTimer *>(QStringLiteral("SupporterTimer")))
        , ticks(timer, &QTimer::timeout)
    {
        m_connection = QObject::connect(QAbstractEventDispatcher::instance(),
                                        &QAbstractEventDispatcher::aboutToBlock, [this, supporter] {
                                            if (built || !supporter->HeaderLabel())
                                                return;
                                            built = true;
                                            timerActiveAfterBuild = timer->isActive();
                                            intervalAfterBuild = timer->interval();
                                            helpShownAfterBuild =
                                                supporter->HelpForm()->isVisible();
                                            ticksAfterBuild = ticks.size();
                                        });
    }
    ~SupporterWatch() { QObject::disconnect(m_connection); }
    SupporterWatch(const SupporterWatch &) = delete;
    SupporterWatch &operator=(const SupporterWatch &) = delete;

    QTimer *const timer;
    QSignalSpy ticks;
    bool built = false;
    bool timerActiveAfterBuild = false;
    int intervalAfterBuild = 0;
    bool helpShownAfterBuild = true;
    qsizetype ticksAfterBuild = -1;

private:
    QMetaObject::Connection m_connection;
};
