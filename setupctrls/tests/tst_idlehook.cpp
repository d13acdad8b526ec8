#include "eventloop.h"
#include "idlehook.h"

#include <QtTest>

// The application's idle event and the first frames of the windows shown before it.
class tst_IdleHook : public QObject
{
    Q_OBJECT

private slots:
    void firstIdleComesAfterTheShownWindowsFirstFrame();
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

QTEST_MAIN(tst_IdleHook)
#include "tst_idlehook.moc"
