#include "eventloop.h"
#include "idlehook.h"

#include <QAbstractEventDispatcher>
#include <QtTest>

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
} // namespace

void tst_IdleHook::firstIdleComesAfterTheShownWindowsFirstFrame()
{
    // As with window messages, painting a shown window is work the event loop still has to do;
    // the idle moment comes once it is done, so start-up work done at idle does not hold the
    // window's first frame back.
    QWidget window;
    window.resize(200, 100);
    PaintWatch watch;
    window.installEventFilter(&watch);
    int calls = 0;
    bool paintedAtIdle = false;
    setApplicationOnIdle(&window, [&](QObject *, bool &) {
        if (calls++ == 0)
            paintedAtIdle = watch.painted;
        clearApplicationOnIdle();
    });
    window.show();
    QVERIFY(execUntil([&] { return calls > 0; }));
    QCOMPARE(calls, 1);
    QVERIFY(paintedAtIdle);
    QVERIFY(!applicationOnIdleAssigned());
}

void tst_IdleHook::aFirstFrameLateByManyIdleMomentsStillComesFirst()
{
    // A loaded display server delivers the first expose only after many other events, each of
    // which ends in an idle moment. Here the window may paint only after 150 of them.
    QWidget window;
    window.resize(200, 100);
    window.setUpdatesEnabled(false);
    PaintWatch watch;
    window.installEventFilter(&watch);
    int idleMoments = 0;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    const auto counting = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (++idleMoments == 150)
            window.setUpdatesEnabled(true);
    });
    int calls = 0;
    bool paintedAtIdle = false;
    setApplicationOnIdle(&window, [&](QObject *, bool &) {
        if (calls++ == 0)
            paintedAtIdle = watch.painted;
        clearApplicationOnIdle();
    });
    window.show();
    QVERIFY(execUntil([&] { return calls > 0; }, 20000));
    disconnect(counting);
    QVERIFY2(paintedAtIdle, qPrintable(QString("idle after %1 moments").arg(idleMoments)));
    QCOMPARE(calls, 1);
}

void tst_IdleHook::aWindowThatNeverPaintsHoldsTheIdleEventBackOnlyForAWhile()
{
    // A shown window that never gets a paint event (here: its updates are off) stands for one the
    // window system never lets paint; the loop's own timer keeps idling meanwhile, as a busy
    // display server's events would. The start-up work must still run, once.
    QWidget window;
    window.resize(200, 100);
    window.setUpdatesEnabled(false);
    PaintWatch watch;
    window.installEventFilter(&watch);
    int calls = 0;
    setApplicationOnIdle(&window, [&](QObject *, bool &) {
        ++calls;
        clearApplicationOnIdle();
    });
    window.show();
    QVERIFY(execUntil([&] { return calls > 0; }, 20000));
    QVERIFY(!watch.painted);
    QCOMPARE(calls, 1);
    QVERIFY(!applicationOnIdleAssigned());
}

QTEST_MAIN(tst_IdleHook)
#include "tst_idlehook.moc"
