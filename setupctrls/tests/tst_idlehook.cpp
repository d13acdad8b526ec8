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
    void aWindowDestroyedBeforeItsFirstFrameHoldsNothingBack();
    void onceTheHandlerHasRunNoWindowHoldsItBack();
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

void tst_IdleHook::aWindowDestroyedBeforeItsFirstFrameHoldsNothingBack()
{
    // A window that never painted is gone before the loop idles, and so is one that did paint:
    // neither is waited for (the patience is far longer than the loop is given), nor does the
    // hook reach for them.
    int calls = 0;
    {
        QWidget painted;
        painted.resize(200, 100);
        painted.show();
        QVERIFY(QTest::qWaitForWindowExposed(&painted));
        QCoreApplication::processEvents();
    }
    setApplicationOnIdleFirstFramePatience(60s);
    QObject receiver;
    setApplicationOnIdle(&receiver, [&](QObject *, bool &) {
        ++calls;
        clearApplicationOnIdle();
    });
    {
        QWidget neverPainted;
        neverPainted.resize(200, 100);
        neverPainted.setUpdatesEnabled(false);
        neverPainted.show();
    }
    QVERIFY(execUntil([&] { return calls > 0; }, 30000));
    QCOMPARE(calls, 1);
}

void tst_IdleHook::onceTheHandlerHasRunNoWindowHoldsItBack()
{
    // The first frames come before the first idle event only: a handler that stays set is called
    // at later idle moments whatever the windows shown since have painted, and the application no
    // longer has its events looked at for paints.
    WindowAndIdleEvent shown;
    setApplicationOnIdle(&shown.window, [&shown](QObject *, bool &) {
        if (shown.calls++ == 0)
            shown.paintedAtIdle = shown.watch.painted;
    });
    QVERIFY(shown.showAndIdle());
    QVERIFY(shown.paintedAtIdle);

    QWidget neverPainted;
    neverPainted.resize(200, 100);
    neverPainted.setUpdatesEnabled(false);
    neverPainted.show();
    const int before = shown.calls;
    QVERIFY(execUntil([&] { return shown.calls > before; }, 30000));
    clearApplicationOnIdle();
    QVERIFY(!applicationOnIdleAssigned());
}

QTEST_MAIN(tst_IdleHook)
#include "tst_idlehook.moc"
