#include "boardhost.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The circles and their popups with a real pointer on a real window system (an X server with a
// window manager): the toolkit's own pointer tracking must open, keep and close the popups.
class x11_TBoardHighlight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hoverOpensMovingInKeepsMovingAwayCloses();
    void hoverPopupClosesWhenThePointerGoesElsewhere();
    void enteredPopupClosesWhenThePointerLeavesThroughItsTitleBar();
    void popupOffersOnlyItsCloseBox();

private:
    static bool pointAndWait(const QPoint &global)
    {
        BoardHost::pointTo(global);
        return QTest::qWaitFor([&] { return QCursor::pos() == global; });
    }
};

void x11_TBoardHighlight::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (run through scripts/xvfb-openbox.sh)");
}

void x11_TBoardHighlight::hoverOpensMovingInKeepsMovingAwayCloses()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("IRQPanel", QPoint(460, 10), QSize(220, 90));
    int entered = 0;
    panel->setOnEnter([&](QObject *) { ++entered; });
    TBoardHighlight *hi = host.addCircle("IRQHi", QRect(20, 20, 60, 30), "&IRQ", panel);
    TBoardHighlight *lo = host.addCircle("IRQLo", QRect(120, 20, 60, 30), "&IRQ", panel);
    QVERIFY(host.show());
    QVERIFY(BoardHost::activate(host.window));

    QVERIFY(pointAndWait(hi->mapToGlobal(hi->rect().center())));
    QTRY_VERIFY(hi->Popup() && hi->Popup()->isVisible());
    QVERIFY(lo->Lit());
    TPopupForm *popup = hi->Popup();
    QVERIFY(!popup->geometry().intersects(host.window.frameGeometry()));
    // The popup took the focus into the panel.
    QTRY_COMPARE(entered, 1);

    // Into the popup: it is entered, pinned and checked, and stays over its controls.
    QVERIFY(pointAndWait(panel->mapToGlobal(panel->rect().center())));
    QTRY_VERIFY(popup->Entered());
    QVERIFY(hi->Pinned());
    QVERIFY(host.entry("&Settings", "&IRQ")->Checked());
    QTRY_VERIFY(popup->isActiveWindow());
    QTRY_VERIFY(hi->PopupActive() && lo->PopupActive());
    QVERIFY(
        pointAndWait(BoardHost::button(popup, "DoneButton")
                         ->mapToGlobal(BoardHost::button(popup, "DoneButton")->rect().center())));
    QVERIFY(pointAndWait(BoardHost::memo(popup)->mapToGlobal(QPoint(10, 10))));
    QTRY_VERIFY(BoardHost::button(popup, "DoneButton")->underMouse() ||
                BoardHost::memo(popup)->underMouse());
    QVERIFY(popup->isVisible());

    // Away from the popup: it closes and the group goes dark.
    QVERIFY(pointAndWait(BoardHost::nowhere()));
    QTRY_VERIFY(!popup->isVisible());
    QVERIFY(!hi->Lit() && !lo->Lit());
    QVERIFY(!host.entry("&Settings", "&IRQ")->Checked());
}

void x11_TBoardHighlight::hoverPopupClosesWhenThePointerGoesElsewhere()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(460, 10), QSize(220, 90));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 60, 60), "&Spot", panel);
    QVERIFY(host.show());
    QVERIFY(BoardHost::activate(host.window));

    QVERIFY(pointAndWait(circle->mapToGlobal(circle->rect().center())));
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());
    QVERIFY(pointAndWait(host.board->mapToGlobal(QPoint(200, 150))));
    QTRY_VERIFY(!circle->Popup()->isVisible());
    QVERIFY(!circle->Lit());

    // Pointing again shows the same window, and it stays on top of the setup window.
    QVERIFY(pointAndWait(circle->mapToGlobal(circle->rect().center())));
    QTRY_VERIFY(circle->Popup()->isVisible());
    QVERIFY(circle->Popup()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void x11_TBoardHighlight::enteredPopupClosesWhenThePointerLeavesThroughItsTitleBar()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(460, 200), QSize(220, 90));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 60, 60), "&Spot", panel);
    QVERIFY(host.show());
    QVERIFY(BoardHost::activate(host.window));
    QVERIFY(pointAndWait(circle->mapToGlobal(circle->rect().center())));
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isVisible());
    TPopupForm *popup = circle->Popup();
    QVERIFY(pointAndWait(panel->mapToGlobal(panel->rect().center())));
    QTRY_VERIFY(popup->Entered());

    // Onto the title bar: still inside the window's rectangle, so it stays open.
    QTRY_VERIFY(popup->frameGeometry().top() < popup->geometry().top());
    const QPoint title(popup->geometry().center().x(),
                       (popup->frameGeometry().top() + popup->geometry().top()) / 2);
    QVERIFY(pointAndWait(title));
    QSignalSpy ticks(popup->findChild<QTimer *>("PointerWatch"), &QTimer::timeout);
    QVERIFY(ticks.wait());
    QVERIFY(popup->isVisible());

    // Out across the top edge, where the window gets no leave notice: it closes all the same.
    QVERIFY(pointAndWait(QPoint(title.x(), popup->frameGeometry().top() - 30)));
    QTRY_VERIFY(!popup->isVisible());
    QVERIFY(!circle->Lit());
    QVERIFY(!host.entry("&Settings", "&Spot")->Checked());
}

void x11_TBoardHighlight::popupOffersOnlyItsCloseBox()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(460, 10), QSize(220, 90));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 60, 60), "&Spot", panel);
    QVERIFY(host.show());
    host.entry("&Settings", "&Spot")->trigger();
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isActiveWindow());

    // What the window manager allows on the window: closing, moving and resizing, but neither
    // minimising (which would hide every window of the program) nor maximising.
    QStringList actions;
    QVERIFY(QTest::qWaitFor([&] {
        QProcess xprop;
        xprop.start("xprop",
                    {"-id", QString::number(circle->Popup()->winId()), "_NET_WM_ALLOWED_ACTIONS"});
        if (!xprop.waitForFinished(10000))
            return false;
        const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
        actions = out.section('=', 1).split(',', Qt::SkipEmptyParts);
        for (QString &action : actions)
            action = action.trimmed();
        return actions.contains("_NET_WM_ACTION_CLOSE");
    }));
    QVERIFY2(!actions.contains("_NET_WM_ACTION_MINIMIZE"), qPrintable(actions.join(' ')));
    QVERIFY(!actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    QVERIFY(!actions.contains("_NET_WM_ACTION_MAXIMIZE_VERT"));
    QVERIFY(actions.contains("_NET_WM_ACTION_MOVE"));
}

QTEST_MAIN(x11_TBoardHighlight)
#include "x11_tboardhighlight.moc"
