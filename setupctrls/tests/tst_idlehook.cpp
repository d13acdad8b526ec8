#include "eventloop.h"
#include "supporter/idlehook.h"

#include <QAbstractEventDispatcher>
#include <QtTest>
#include <chrono>

using namespace std::chrono_literals;

// The application's idle event and the first frames of the windows shown before it.
class tst_IdleHook : public QObject
{
    Q_OBJECT

private slots:
    void firstIdleComesAfterTheShownWindowsFirstFrame();
    void aFirstFrameLateByManyIdleMomentsStillComesFirst();
    void aWindowThatNeverPaintsHoldsTheIdleEventBackOnlyForAWhile();
};

namespace {
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};
// A window about to be shown, with the idle event set: it counts its calls and notes whether the
// window had painted at the first.
struct WindowAndIdleEvent
{
    QWidget window;
    PaintWatch watch;
    int calls = 0;
    bool paintedAtIdle = false;

    // The cases where the window does paint wait for as long as the window manager needs to map
    // it: on a loaded machine it may take longer than the program's own patience of a few seconds.
    explicit WindowAndIdleEvent(bool updatesEnabled = true,
                                std::chrono::milliseconds patience = 60s)
    {
        setApplicationOnIdleFirstFramePatience(patience);
        window.resize(200, 100);
        window.setUpdatesEnabled(updatesEnabled);
        window.installEventFilter(&watch);
        setApplicationOnIdle(&window, [this](QObject *, bool &) {
            if (calls++ == 0)
                paintedAtIdle = watch.painted;
            clearApplicationOnIdle();
        });
    }

    // Shows the window and runs the event loop until the idle event has run.
    bool showAndIdle()
    {
        window.show();
        return execUntil([this] { return calls > 0; }, 120000);
    }
};
} // namespace

void tst_IdleHook::firstIdleComesAfterTheShownWindowsFirstFrame()
{
    // As with window messages, painting a shown window is work the event loop still has to do;
    // the idle moment comes once it is done, so start-up work done at idle does not hold the
    // window's first frame back.
    WindowAndIdleEvent shown;
    QVERIFY(shown.showAndIdle());
    QCOMPARE(shown.calls, 1);
    QVERIFY(shown.paintedAtIdle);
    QVERIFY(!applicationOnIdleAssigned());
}

void tst_IdleHook::aFirstFrameLateByManyIdleMomentsStillComesFirst()
{
    // A loaded display server delivers the first expose only after many other events, each of
    // which ends in an idle moment. Here the window may paint only after 150 of them.
    WindowAndIdleEvent shown(false);
    int idleMoments = 0;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    const auto counting = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (++idleMoments == 150)
            shown.window.setUpdatesEnabled(true);
    });
    QVERIFY(shown.showAndIdle());
    disconnect(counting);
    QVERIFY2(shown.paintedAtIdle, qPrintable(QString("idle after %1 moments").arg(idleMoments)));
    QCOMPARE(shown.calls, 1);
}

void tst_IdleHook::aWindowThatNeverPaintsHoldsTheIdleEventBackOnlyForAWhile()
{
    // A shown window that never gets a paint event (here: its updates are off) stands for one the
    // window system never lets paint; the loop's own timer keeps idling meanwhile, as a busy
    // display server's events would. The start-up work must still run, once.
    WindowAndIdleEvent shown(false, 300ms);
    QVERIFY(shown.showAndIdle());
    QVERIFY(!shown.watch.painted);
    QCOMPARE(shown.calls, 1);
    QVERIFY(!applicationOnIdleAssigned());
}

QTEST_MAIN(tst_IdleHook)
#include "tst_idlehook.moc"
