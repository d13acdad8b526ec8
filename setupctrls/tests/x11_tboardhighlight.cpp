#include "boardhost.h"
#include "uncovereddialogs.h"

#include <QComboBox>
#include <QMessageBox>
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
    void popupShownAgainKeepsItsCloseBoxOnly_data();
    void popupShownAgainKeepsItsCloseBoxOnly();
    void nextOverACircleLeavesTheFocusInThePopupItOpens();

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
    // As both programs do: while a dialog is open no other window stays above it.
    windowhelpers::keepDialogsUncovered();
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

// A property of a window as xprop reads it: the atoms after the "=", or nothing when unset.
static QStringList windowAtoms(const QWidget *window, const char *property)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window->winId()), property});
    if (!xprop.waitForFinished(10000))
        return {};
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    if (!out.contains('='))
        return {};
    QStringList atoms = out.section('=', 1).split(',', Qt::SkipEmptyParts);
    for (QString &atom : atoms)
        atom = atom.trimmed();
    return atoms;
}

// What the window manager allows on the window, once it has framed it.
static QStringList allowedActions(const QWidget *window)
{
    QStringList actions;
    const bool framed = QTest::qWaitFor([&] {
        actions = windowAtoms(window, "_NET_WM_ALLOWED_ACTIONS");
        return actions.contains("_NET_WM_ACTION_CLOSE");
    });
    return framed ? actions : QStringList();
}

// Closing, moving and resizing, but neither minimising (which would hide every window of the
// program) nor maximising.
static bool closeBoxOnly(const QStringList &actions)
{
    return actions.contains("_NET_WM_ACTION_CLOSE") && actions.contains("_NET_WM_ACTION_MOVE") &&
           !actions.contains("_NET_WM_ACTION_MINIMIZE") &&
           !actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ") &&
           !actions.contains("_NET_WM_ACTION_MAXIMIZE_VERT");
}

void x11_TBoardHighlight::popupOffersOnlyItsCloseBox()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(460, 10), QSize(220, 90));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 60, 60), "&Spot", panel);
    QVERIFY(host.show());
    host.entry("&Settings", "&Spot")->trigger();
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isActiveWindow());
    const QStringList actions = allowedActions(circle->Popup());
    QVERIFY2(closeBoxOnly(actions), qPrintable(actions.join(' ')));
}

void x11_TBoardHighlight::popupShownAgainKeepsItsCloseBoxOnly_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("from its menu after Done") << "menu";
    QTest::newRow("by Next") << "next";
    QTest::newRow("after a dialog, then from its menu") << "dialog";
}

// However often the popup is hidden and shown, and whatever dialog opened meanwhile, the window
// manager is shown a window of the same type: never a normal window's frame.
void x11_TBoardHighlight::popupShownAgainKeepsItsCloseBoxOnly()
{
    QFETCH(QString, how);
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(460, 10), QSize(220, 90));
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 60, 60), "&Spot", panel);
    QVERIFY(host.show());
    TMenuItem *entry = host.entry("&Settings", "&Spot");
    entry->trigger();
    QTRY_VERIFY(circle->Popup() && circle->Popup()->isActiveWindow());
    TPopupForm *popup = circle->Popup();
    QVERIFY(closeBoxOnly(allowedActions(popup)));
    const QStringList type = windowAtoms(popup, "_NET_WM_WINDOW_TYPE");

    for (int round = 0; round < 2; ++round) {
        if (how == "dialog") {
            QMessageBox box(QMessageBox::Information, "Dialog", "Text", QMessageBox::Ok,
                            &host.window);
            box.open();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            box.accept();
            QTRY_VERIFY(!box.isVisible());
        }
        if (how == "next") {
            // The only entry of its menu: Next closes the popup and opens the same one again.
            BoardHost::button(popup, "NextButton")->click();
        } else {
            BoardHost::button(popup, "DoneButton")->click();
            QVERIFY(!popup->isVisible());
            entry->trigger();
        }
        QTRY_VERIFY(popup->isVisible() && popup->isActiveWindow());
        QCOMPARE(windowAtoms(popup, "_NET_WM_WINDOW_TYPE"), type);
        const QStringList actions = allowedActions(popup);
        QVERIFY2(closeBoxOnly(actions),
                 qPrintable(QString("round %1: %2").arg(round).arg(actions.join(' '))));
    }
}

// Counts the enter events a widget gets from the window system.
struct EnterWatch : QObject
{
    explicit EnterWatch(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            ++count;
        return false;
    }
    int count = 0;
};

// Next closes its popup under the pointer, uncovering a circle there: the pointer has not moved
// to it, so the popup that Next opened keeps the screen and the keyboard; the circle opens its
// popup once the pointer moves over it.
void x11_TBoardHighlight::nextOverACircleLeavesTheFocusInThePopupItOpens()
{
    BoardHost host;
    TRadioPanel *first = host.addPanel("First", QPoint(60, 40), QSize(220, 90));
    TRadioPanel *second = host.addPanel("Second", QPoint(460, 400), QSize(220, 90));
    auto *list = new QComboBox(second);
    list->addItems({"One", "Two"});
    TBoardHighlight *a = host.addCircle("A", QRect(10, 10, 40, 40), "&First", first);
    TBoardHighlight *b = host.addCircle("B", QRect(60, 10, 40, 40), "&Second", second);
    TBoardHighlight *under = host.addCircle("Under", QRect(110, 10, 40, 40), "&Under");
    QVERIFY(host.show());
    host.entry("&Settings", "&First")->trigger();
    QTRY_VERIFY(a->Popup() && a->Popup()->isActiveWindow());
    QPushButton *next = BoardHost::button(a->Popup(), "NextButton");
    const QPoint onNext = next->mapToGlobal(next->rect().center());
    // The third circle lies on the photograph right under the first popup's Next.
    const QPoint onBoard = host.board->mapFromGlobal(onNext);
    QVERIFY(host.board->rect().contains(onBoard));
    under->move(onBoard - QPoint(20, 20));
    QVERIFY(pointAndWait(onNext));
    EnterWatch entered(under);
    QTest::mouseClick(next, Qt::LeftButton);

    QTRY_VERIFY(b->Popup() && b->Popup()->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), list);
    // The window system tells the circle that the pointer is over it now; it stays dark.
    QTRY_VERIFY(entered.count > 0);
    QVERIFY(!under->Lit());
    QVERIFY(b->Popup()->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), list);

    // Moved, the pointer has come to the circle: it lights up.
    QVERIFY(pointAndWait(onNext + QPoint(2, 1)));
    QTRY_VERIFY(under->Lit());
}

QTEST_MAIN(x11_TBoardHighlight)
#include "x11_tboardhighlight.moc"
