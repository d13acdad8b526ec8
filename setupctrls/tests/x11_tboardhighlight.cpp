#include "boardhost.h"

#include <QPlainTextEdit>
#include <QPushButton>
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

private:
    static bool pointAndWait(const QPoint &global)
    {
        BoardHost::pointTo(global);
        return QTest::qWaitFor([&] { return QCursor::pos() == global; });
    }
};

namespace {
// Asks the window manager for the focus and waits for it; a loaded machine may take a while.
bool activate(QWidget &window)
{
    window.raise();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 30000);
}
} // namespace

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
    QVERIFY(activate(host.window));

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
    QVERIFY(activate(host.window));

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

QTEST_MAIN(x11_TBoardHighlight)
#include "x11_tboardhighlight.moc"
