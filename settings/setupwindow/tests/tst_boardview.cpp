/*
 * Drives a setup window, built anew for each test, through pointer moves, menu entries, typing and
 * clicks, and compares what its lists, popups and jumper drawings then show. Tests that depend on
 * the finished layout or the type menus call showAndPaint() first, because both settle with the
 * first paint. Popups are opened by the caption of a menu entry and then found through the circle
 * that holds them. One table-driven test ends by saving the window's settings and comparing the
 * result with a file written at its start.
 */
#include "baseaddress.h"
#include "boardview/tboardhighlight.h"
#include "boardview/tboardimage.h"
#include "boardview/tpopupform.h"
#include "cardsettings.h"
#include "componentmodel/tmenuitem.h"
#include "jumpers/ttwojumper.h"
#include "optionpanel/tradiopanel.h"
#include "screenshows.h"
#include "settingscommandline.h"
#include "settingsfilemenu.h"
#include "settingstestsupport.h"
#include "tmainform.h"
#include "uncovereddialogs.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace SetupCtrls;

// The setup window's board view: the photograph with its eleven circles, their panels, popups
// and the per-type menus they add to the window's menu bar.
class tst_BoardView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these two around each test function and around each row of a data-driven one,
    // so no row sees a popup, a pin or a value that an earlier row left.
    void init();
    void cleanup();

    void photographCarriesElevenCirclesOverTheirPanels();
    void firstPaintPutsTypeMenusBetweenFileAndHelp();
    void pointingAtAnIrqCircleOpensOneIrqPopupShowingIrq5();
    void nextAndPreviousStepThroughTheTypeMenus_data();
    void nextAndPreviousStepThroughTheTypeMenus();
    void everyPopupShowsItsValueAsTheJumpersDo_data();
    void everyPopupShowsItsValueAsTheJumpersDo();
    void panelsInPopupsKeepTheWindowsFontAndTheirTextsFit();
    void idleWindowRunsNoTimerAfterItsPopupsClose();
    void pinnedPopupLeavesTheSaveDialogUncovered();

private:
    // Null when the window has no circle of that object name;
    // photographCarriesElevenCirclesOverTheirPanels() lists the names.
    TBoardHighlight *circle(const char *name) const
    {
        return m_form->findChild<TBoardHighlight *>(QLatin1String(name));
    }
    QAction *entry(const QString &typeCaption, const QString &title) const;
    TPopupForm *popupOf(const QString &title) const;
    QString disagreements(const QString &title, const CardSettings &expected) const;
    bool showAndPaint();

    std::unique_ptr<TMainForm> m_form;
};

void tst_BoardView::init()
{
    m_form = std::make_unique<TMainForm>();
    SettingsTest::addFileMenu(*m_form); // as the program wires it
}

void tst_BoardView::cleanup()
{
    m_form.reset();
}

// True once the picture is centred and each circle is built. Screen positions taken earlier would
// be stale, and the type menus would not be there yet.
bool tst_BoardView::showAndPaint()
{
    m_form->showMaximized();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        return false;
    const auto circles = m_form->findChildren<TBoardHighlight *>();
    auto *board = m_form->findChild<TBoardImage *>("BoardImage1");
    if (!QTest::qWaitFor([&] {
            // Centred in the window's outer size, known once the window manager has framed it.
            const QSize outer = m_form->frameGeometry().size();
            // Half of what the picture leaves free, with a half pixel dropped: an outer size of
            // 1920 x 1080 puts it at (1920 - 400) / 2 = 760 and (1080 - 391) / 2 = 344.
            const QPoint centred((outer.width() - 400) / 2, (outer.height() - 391) / 2);
            return board->pos() == centred &&
                   std::all_of(circles.begin(), circles.end(),
                               [](const TBoardHighlight *c) { return c->LooksBuilt(); });
        }))
        return false;
    // The help window shows itself once after the program starts; the user closes it with its
    // close box before pointing at the board.
    QWidget *help = nullptr;
    // The window is looked up again at each poll, since it need not exist at the first one.
    // Running out of time is no failure: without a help window there is nothing to close.
    if (QTest::qWaitFor(
            [&] {
                help = m_form->findChild<QWidget *>("HelpForm");
                return help && help->isVisible();
            },
            1000))
        help->close();
    return true;
}

// Captions are compared as stored, so the ampersand counts: "&IRQ" is found, "IRQ" is not. Null
// when the menu or the entry is absent.
QAction *tst_BoardView::entry(const QString &typeCaption, const QString &title) const
{
    for (QAction *top : m_form->findChild<QMenuBar *>("MainMenu1")->actions()) {
        if (top->text() != typeCaption || !top->menu())
            continue;
        for (QAction *item : top->menu()->actions()) {
            if (item->text() == title)
                return item;
        }
    }
    return nullptr;
}

// Does without showAndPaint(), because the position checked here is the one the picture has before
// it is centred on the form.
void tst_BoardView::photographCarriesElevenCirclesOverTheirPanels()
{
    auto *board = m_form->findChild<TBoardImage *>("BoardImage1");
    QVERIFY(board);
    QCOMPARE(board->geometry(), QRect(223, 130, 400, 391));
    QCOMPARE(board->maximumSize(), QSize(400, 400));
    QVERIFY(board->Stretch() && !board->AutoSize() && board->CenterOnForm());
    QCOMPARE(board->Picture().size(), QSize(400, 391)); // drawn unscaled
    QCOMPARE(board->First(), circle("BaseHighlight"));
    QCOMPARE(board->Menu(), m_form->findChild<QMenuBar *>("MainMenu1"));

    struct Expected
    {
        const char *name;
        QRect geometry;
        const char *title;
        THighlightType type;
        const char *panel;
    };
    // The loop below compares by index, so the rows stand in the order in which the circles are
    // children of the picture. Raising or lowering a circle would change that order.
    const Expected expected[] = {
        {"BaseHighlight", {156, 154, 41, 63}, "&Base Address", htSettings, "BasePanel"},
        {"IRQHighlightHi", {128, 288, 75, 25}, "&IRQ", htSettings, "IRQPanel"},
        {"IRQHighlightLo", {232, 288, 57, 25}, "&IRQ", htSettings, "IRQPanel"},
        {"DIOCTRHighlight", {8, 96, 49, 161}, "&Digital I/O", htOptions, "DIOCTRPanel"},
        {"AIOHighlight", {336, 103, 57, 122}, "&Analog I/O", htOptions, "AIOPanel"},
        {"DACRangeHighlight",
         {336, 264, 33, 57},
         "DAC &Range Selection",
         htSettings,
         "DACRangePanel"},
        {"SeDiffHighlight",
         {296, 60, 34, 45},
         "&Single Ended/Differential",
         htSettings,
         "SEDiffPanel"},
        {"UniHighlight", {224, 8, 65, 33}, "&A/D Range Selection", htSettings, "ADRangePanel"},
        {"BoardHighlight1", {72, 280, 25, 25}, "&IRQ", htSettings, "IRQPanel"},
        {"BoardHighlight2", {32, 64, 25, 33}, "Timer Jumpers", htSettings, "TimerJumperPNL"},
        {"powerHighlight", {96, 336, 33, 33}, "Power Source", htSettings, "powerPanel"},
    };
    const auto circles = board->findChildren<TBoardHighlight *>(Qt::FindDirectChildrenOnly);
    // Has to come before the loop: a mismatch ends the test here, so that circles[i] stays in
    // range up to index 10.
    QCOMPARE(circles.size(), 11);
    for (int i = 0; i < 11; ++i) {
        const Expected &e = expected[i];
        TBoardHighlight *c = circles[i];
        QCOMPARE(c->objectName(), QString(e.name));
        QCOMPARE(c->geometry(), e.geometry);
        QCOMPARE(c->Title(), QString(e.title));
        QCOMPARE(c->HighlightType(), e.type);
        QVERIFY(c->CreatePopup());
        QVERIFY2(c->RadioPanel() && c->RadioPanel()->objectName() == e.panel, e.name);
    }
}

void tst_BoardView::firstPaintPutsTypeMenusBetweenFileAndHelp()
{
    QVERIFY(showAndPaint());
    auto *bar = m_form->findChild<QMenuBar *>("MainMenu1");
    QStringList captions;
    QMap<QString, QStringList> entries;
    for (QAction *top : bar->actions()) {
        captions << top->text();
        for (QAction *item : top->menu()->actions())
            entries[top->text()] << item->text();
    }
    QCOMPARE(captions, (QStringList{"&File", "&Settings", "&Options", "&Help"}));
    // Nine circles are of type htSettings, but three of them share the title "&IRQ" and give one
    // entry, which leaves seven. The entries keep the order of the circles.
    QCOMPARE(
        entries["&Settings"],
        (QStringList{"&Base Address", "&IRQ", "DAC &Range Selection", "&Single Ended/Differential",
                     "&A/D Range Selection", "Timer Jumpers", "Power Source"}));
    QCOMPARE(entries["&Options"], (QStringList{"&Digital I/O", "&Analog I/O"}));
    QCOMPARE(entry("&Settings", "&IRQ")->objectName(), QString("IRQ1"));
}

void tst_BoardView::pointingAtAnIrqCircleOpensOneIrqPopupShowingIrq5()
{
    QVERIFY(showAndPaint());
    auto *combo = m_form->findChild<QComboBox *>("IRQCombo");
    auto *panel = m_form->findChild<TRadioPanel *>("IRQPanel");
    TBoardHighlight *lo = circle("IRQHighlightLo");
    // The real pointer, so that the window system's own tracking reports the entry.
    QCursor::setPos(lo->mapToGlobal(lo->rect().center()));
    QTRY_VERIFY(lo->Lit());
    // The three circles titled "&IRQ" light together, whichever of them is pointed at, while a
    // circle of another group stays dark.
    QVERIFY(circle("IRQHighlightHi")->Lit() && circle("BoardHighlight1")->Lit());
    QVERIFY(!circle("BaseHighlight")->Lit());

    QVERIFY(lo->Popup());
    QCOMPARE(lo->Popup()->Caption(), QString("IRQ"));
    // The panel itself moves into the popup rather than a copy of it, so its parent changes.
    QCOMPARE(panel->parentWidget(), lo->Popup());
    // Just the circle pointed at holds the popup of its group. Code that looks for a group's popup
    // therefore has to ask each circle of that title, as popupOf() does.
    QCOMPARE(circle("IRQHighlightHi")->Popup(), nullptr);
    QCOMPARE(circle("BoardHighlight1")->Popup(), nullptr);
    // Entering the panel picks IRQ 5, which the jumpers already show.
    QTRY_COMPARE(combo->currentText(), QString("IRQ 5"));
    // Checks the open jumpers too: for each one not named IRQJumper5 the right side is false, so a
    // second closed jumper fails.
    for (TTwoJumper *jumper : m_form->IRQJumpers())
        QCOMPARE(jumper->Closed(), jumper->objectName() == "IRQJumper5");
}

void tst_BoardView::nextAndPreviousStepThroughTheTypeMenus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("toCircle");
    // Each row steps off an end of its menu and has to come back in at the other end of the same
    // menu. "&Settings" runs from "&Base Address" to "Power Source", and "&Options" holds just two
    // entries, so Next in the second leads to the first.
    QTest::newRow("Next in Power Source wraps to Base Address")
        << "&Settings"
        << "Power Source" << true << "BaseHighlight";
    QTest::newRow("Previous in Base Address goes to Power Source")
        << "&Settings"
        << "&Base Address" << false << "powerHighlight";
    QTest::newRow("Next in Analog I/O goes to Digital I/O")
        << "&Options"
        << "&Analog I/O" << true << "DIOCTRHighlight";
}

void tst_BoardView::nextAndPreviousStepThroughTheTypeMenus()
{
    QFETCH(QString, menu);
    QFETCH(QString, from);
    QFETCH(bool, next);
    QFETCH(QString, toCircle);
    QVERIFY(showAndPaint());

    entry(menu, from)->trigger();
    TPopupForm *popup = nullptr;
    // A title alone does not settle which circle is meant, since titles can repeat; the one wanted
    // also holds a popup.
    for (TBoardHighlight *c : m_form->findChildren<TBoardHighlight *>()) {
        if (c->Title() == from && c->Popup())
            popup = c->Popup();
    }
    QVERIFY(popup && popup->isVisible());
    QTest::mouseClick(next ? popup->findChild<QPushButton *>("NextButton")
                           : popup->findChild<QPushButton *>("PreviousButton"),
                      Qt::LeftButton);
    QVERIFY(!popup->isVisible());
    TBoardHighlight *target = circle(toCircle.toLatin1());
    // The step has to carry everything over: the neighbour's popup is open, it is pinned, and the
    // neighbour's menu entry is checked.
    QVERIFY(target->Popup() && target->Popup()->isVisible());
    QVERIFY(target->Pinned());
    // entry() returns a plain QAction, so the cast relies on the type menus being filled with
    // TMenuItem objects.
    QVERIFY(static_cast<TMenuItem *>(entry(menu, target->Title()))->Checked());
}

namespace {
// Each option group's lists with the value each one shows, by the group's menu entry.
struct ListOfGroup
{
    // The object name of the combo box.
    const char *list;
    // The member of CardSettings that holds this list's item index. With it one loop can choose,
    // read and compare any list, as in expected.*group.item.
    int CardSettings::*item;
};
// Two groups have no list, so loops over their lists do nothing. The address is compared through
// its entry in disagreements(), and "Timer Jumpers" is just opened and closed.
const QHash<QString, QList<ListOfGroup>> &listsByGroup()
{
    static const QHash<QString, QList<ListOfGroup>> lists{
        {"&Base Address", {}},
        {"&IRQ", {{"IRQCombo", &CardSettings::irqItem}}},
        {"DAC &Range Selection",
         {{"DACRangeBoxA", &CardSettings::dacARangeItem},
          {"DACRangeBoxB", &CardSettings::dacBRangeItem}}},
        {"&Single Ended/Differential", {{"SEDiffBox", &CardSettings::inputModeItem}}},
        {"&A/D Range Selection", {{"ADRangeBox", &CardSettings::adRangeItem}}},
        {"Timer Jumpers", {}},
        {"Power Source", {{"ComboBox1", &CardSettings::powerItem}}},
    };
    return lists;
}
// These captions are also the keys of listsByGroup() and must match them letter for letter.
// QHash::value() gives an empty list for an unknown key, so the lists of a misspelt group would go
// uncompared.
const QStringList kSettingsEntries{
    "&Base Address",        "&IRQ",          "DAC &Range Selection", "&Single Ended/Differential",
    "&A/D Range Selection", "Timer Jumpers", "Power Source"};

// Every group away from what the window starts with, the low-resolution A/D range included.
CardSettings everyGroupMoved()
{
    // A value left at its start would prove nothing, because a list that ignored the file or the
    // choice would still show it.
    CardSettings s;
    s.baseAddress = 0x2A0;
    s.irqItem = 7; // IRQ 10
    s.dacARangeItem = 1;
    s.dacBRangeItem = 1;
    s.inputModeItem = 1;
    s.adRangeItem = 3;
    s.powerItem = 2;
    return s;
}
} // namespace

// Null until a circle of that title has made its popup. Asking all of them matters for "&IRQ",
// where any of three circles may be the one that holds it.
TPopupForm *tst_BoardView::popupOf(const QString &title) const
{
    for (TBoardHighlight *c : m_form->findChildren<TBoardHighlight *>()) {
        if (c->Title() == title && c->Popup())
            return c->Popup();
    }
    return nullptr;
}

// Where the group's lists, or its address entry, and its jumpers do not both show the expected
// value; empty when they do.
QString tst_BoardView::disagreements(const QString &title, const CardSettings &expected) const
{
    QStringList wrong;
    // A source separate from the lists' texts: a chosen value is read back from the jumper
    // drawings. A list and a drawing that have drifted apart therefore differ here, even if one of
    // them is right.
    const CardSettings drawn = m_form->settingsShown();
    if (title == QLatin1String("&Base Address")) {
        const QString text = m_form->findChild<QLineEdit *>("BaseEdit")->text();
        // The text must be spelled as hexText() writes it; the right number in another spelling
        // counts as wrong.
        if (text != hexText(expected.baseAddress) || drawn.baseAddress != expected.baseAddress)
            wrong << QStringLiteral("address %1, jumpers %2").arg(text, hexText(drawn.baseAddress));
    }
    for (const ListOfGroup &group : listsByGroup().value(title)) {
        const auto *box = m_form->findChild<QComboBox *>(QLatin1String(group.list));
        // The box turns the index into text, so the messages name values as the user reads them.
        // With irqItem 7 the list has to show the text of its item 7 and the jumpers have to give
        // 7 as well.
        const QString wanted = box->itemText(expected.*group.item);
        if (box->currentText() != wanted || drawn.*group.item != expected.*group.item)
            wrong << QStringLiteral("%1 shows \"%2\", jumpers \"%3\", expected \"%4\"")
                         .arg(QLatin1String(group.list), box->currentText(),
                              box->itemText(drawn.*group.item), wanted);
    }
    return wrong.join(QStringLiteral("; "));
}

void tst_BoardView::everyPopupShowsItsValueAsTheJumpersDo_data()
{
    // The word picks the branches of the test: "open" and "command line" load the file, "choice"
    // sets the values by hand in the popups, and "start" sets nothing.
    QTest::addColumn<QString>("how");
    QTest::newRow("first start") << "start";
    QTest::newRow("chosen, closed and shown again") << "choice";
    QTest::newRow("File > Open") << "open";
    QTest::newRow("--open, no popup shown before") << "command line";
}

// A user reads a group's list and its drawing as one answer. Each popup, looked at in turn and
// clicked into, shows the same value in both: the factory setting on a first start, else the
// value chosen or read from a settings file. Saved afterwards, the window writes back exactly the
// file it opened.
void tst_BoardView::everyPopupShowsItsValueAsTheJumpersDo()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString opened = dir.filePath("bench.vx8212");
    const CardSettings expected = how == "start" ? CardSettings() : everyGroupMoved();
    // Written for each row, even those that never open it, because the file saved at the end is
    // compared with this one.
    QVERIFY(SettingsTest::writeFile(opened, settingsText(expected)));

    // Applied before the window is shown, so the values must last through the first paint and the
    // panels' move into their popups.
    if (how == "command line") {
        SettingsCommandLine::Options options;
        QCOMPARE(SettingsCommandLine::read({"Settings", "--open", opened}, "Settings", options),
                 std::optional<int>());
        SettingsCommandLine::prepareWindow(*m_form, *m_form->findChild<SettingsFileMenu *>(),
                                           options);
    }
    // The pointer stays off the photograph, so that no circle opens a popup of its own.
    QCursor::setPos(QPoint(0, 0));
    QVERIFY(showAndPaint());
    // Goes through the menu entry and its file dialog instead of calling openSettings(), so the
    // whole path a user takes is run.
    if (how == "open")
        QVERIFY(SettingsTest::triggerAndChooseFile(m_form->findChild<QAction *>("OpenSettings1"),
                                                   opened));

    // A failed check in here returns from the lambda alone, not from the test. Callers therefore
    // ask currentTestFailed() before they go on.
    const auto lookAtEveryPopup = [&](bool choose) {
        for (const QString &title : kSettingsEntries) {
            entry("&Settings", title)->trigger();
            TPopupForm *popup = popupOf(title);
            QVERIFY2(popup && popup->isVisible(), qPrintable(title));
            if (choose && title == QLatin1String("&Base Address")) {
                auto *edit = m_form->findChild<QLineEdit *>("BaseEdit");
                // With the old text selected, the first key replaces it in one edit. Emptying the
                // entry first would make it put "0" back, and the digits typed would follow that
                // "0".
                edit->selectAll();
                QTest::keyClicks(edit, hexText(expected.baseAddress));
            }
            // Clicked into, as a user goes to change it.
            for (const ListOfGroup &group : listsByGroup().value(title)) {
                auto *box = m_form->findChild<QComboBox *>(QLatin1String(group.list));
                // Done even when nothing is to be chosen, because entering a panel can pick a
                // value by itself, as the IRQ test above shows. The comparison has to hold after
                // that too.
                box->setFocus(Qt::MouseFocusReason);
                QTRY_VERIFY2(box->hasFocus(), group.list);
                if (choose)
                    SettingsTest::pick(box, expected.*group.item);
            }
            const QString wrong = disagreements(title, expected);
            QVERIFY2(wrong.isEmpty(), qPrintable(title + ": " + wrong));
            QTest::mouseClick(popup->findChild<QPushButton *>("DoneButton"), Qt::LeftButton);
            QVERIFY(!popup->isVisible());
        }
    };
    // This row takes two rounds. The first chooses the values and the second opens the same popups
    // again without choosing, which is when a list that lost its value would show it.
    if (how == "choice") {
        lookAtEveryPopup(true);
        if (QTest::currentTestFailed())
            return;
    }
    lookAtEveryPopup(false);
    if (QTest::currentTestFailed())
        return;

    const QString saved = dir.filePath("saved.vx8212");
    QString failure;
    QVERIFY2(m_form->findChild<SettingsFileMenu *>()->saveSettings(saved, failure),
             qPrintable(failure));
    // Compared byte for byte, so the order and spelling of the lines must match what
    // settingsText() wrote, not just the values.
    QCOMPARE(SettingsTest::readFile(saved), SettingsTest::readFile(opened));
}

void tst_BoardView::panelsInPopupsKeepTheWindowsFontAndTheirTextsFit()
{
    QVERIFY(showAndPaint());
    const QFont windowFont = m_form->font();
    // Every group's popup, opened from its menu entry.
    for (const char *menu : {"&Settings", "&Options"}) {
        for (QAction *top : m_form->findChild<QMenuBar *>("MainMenu1")->actions()) {
            if (top->text() != menu)
                continue;
            // Opening the next popup leaves the earlier ones up, so all of them are on the screen
            // together when each panel's visibility is checked below.
            for (QAction *item : top->menu()->actions())
                item->trigger();
        }
    }
    const auto panels = m_form->findChildren<TRadioPanel *>();
    // Eleven circles, three of which share IRQPanel, make nine panels.
    QCOMPARE(panels.size(), 9);
    // The timer jumper drawing is there once its popup is on the screen.
    QTRY_VERIFY(!m_form->findChild<QLabel *>("image1")->pixmap().isNull());
    for (TRadioPanel *panel : panels) {
        const QByteArray name = panel->objectName().toLatin1();
        // window() gives the top-level widget around the panel, so the cast yields null for a
        // panel that still sits on the setup window.
        QVERIFY2(qobject_cast<TPopupForm *>(panel->window()), name);
        QVERIFY2(panel->isVisible(), name);
        // The panel looks as it does on the setup window: the window's font, and every label's
        // and list's text fits its control.
        QCOMPARE(panel->font(), windowFont);
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            // Blanks at the end show nothing; inner blanks set the numbers over their jumpers.
            QString shown = label->text();
            while (shown.endsWith(u' '))
                shown.chop(1);
            if (shown.isEmpty())
                continue;
            const QRect room = label->contentsRect();
            const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
            // The height of 1000 leaves wrapped text room to grow, so its real height at the
            // label's width comes out. Unwrapped text may come out wider than the room, which is
            // what the check below looks for.
            const QSize needed = label->fontMetrics()
                                     .boundingRect(QRect(0, 0, room.width(), 1000), flags, shown)
                                     .size();
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                     qPrintable(QString("%1: \"%2\" needs %3 x %4 of %5 x %6 pixels")
                                    .arg(label->objectName(), shown)
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(room.width())
                                    .arg(room.height())));
        }
        for (QComboBox *combo : panel->findChildren<QComboBox *>()) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            // The style tells where the text goes, so the arrow button and the frame do not count
            // as room for it.
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            // Each item is measured, not just the current one, since any of them may be chosen
            // later.
            for (int i = 0; i < combo->count(); ++i) {
                QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <=
                             field.width(),
                         qPrintable(combo->objectName() + ": " + combo->itemText(i)));
            }
        }
    }
}

namespace {
// The timers the event loop would wake up for, of every object of the program.
QStringList runningTimers()
{
    QStringList running;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QObjectList objects{qApp};
    // Popups with a parent are among these as well, since each widget that is a window is listed,
    // whatever its parent.
    for (QWidget *window : QApplication::topLevelWidgets())
        objects << window;
    // The list grows while it is walked, as children are added behind the current object. An index
    // stays valid through that, where an iterator might not.
    for (qsizetype i = 0; i < objects.size(); ++i) {
        QObject *object = objects[i];
        // A QTimer registers its timer under itself, so it appears with its own class and object
        // name, such as "QTimer PointerWatch".
        if (!dispatcher->registeredTimers(object).isEmpty())
            running << QString::fromLatin1(object->metaObject()->className()) + u' ' +
                           object->objectName();
        for (QObject *child : object->children()) {
            // A child that is a window is already in the list from topLevelWidgets(); adding it
            // here would report its timers twice.
            if (!child->isWidgetType() || !static_cast<QWidget *>(child)->isWindow())
                objects << child;
        }
    }
    return running;
}
} // namespace

void tst_BoardView::idleWindowRunsNoTimerAfterItsPopupsClose()
{
    QVERIFY(showAndPaint());
    // Into a popup and out again through the pointer, then one pinned from the menu and closed.
    TBoardHighlight *base = circle("BaseHighlight");
    QCursor::setPos(base->mapToGlobal(base->rect().center()));
    QTRY_VERIFY(base->Popup() && base->Popup()->isVisible());
    auto *panel = m_form->findChild<TRadioPanel *>("BasePanel");
    QCursor::setPos(panel->mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(base->Popup()->Entered());
    // Also shows that runningTimers() does find a running timer, without which the empty list at
    // the end would prove little.
    QVERIFY(runningTimers().contains("QTimer PointerWatch")); // only while entered
    QCursor::setPos(m_form->mapToGlobal(QPoint(5, m_form->height() - 5)));
    QTRY_VERIFY(!base->Popup()->isVisible());
    // The first trigger opens the popup pinned, and the second one closes it again.
    entry("&Settings", "&IRQ")->trigger();
    entry("&Settings", "&IRQ")->trigger();
    // Nothing is left that would wake the idle program up.
    QTRY_COMPARE(runningTimers(), QStringList());
}

void tst_BoardView::pinnedPopupLeavesTheSaveDialogUncovered()
{
    windowhelpers::keepDialogsUncovered(); // as the program does at start
    QVERIFY(showAndPaint());
    entry("&Settings", "&Base Address")->trigger(); // pinned: it stays on top of the window
    TPopupForm *popup = popupOf("&Base Address");
    QTRY_VERIFY(popup && popup->isVisible());
    // The test rests on this: a popup without the flag would not compete with the dialog for the
    // top.
    QVERIFY(popup->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

    // Save As opens its dialog; the popup is moved over it, as the user may have left it there.
    bool seen = false;
    // trigger() below does not return while the dialog is open, so the checks run from a timer
    // that the dialog's own event loop serves.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // The timer keeps firing every 10 ms, also before the dialog is on the screen and after it
        // was handled; seen limits the checks to one run.
        if (!dialog || seen || !dialog->isVisible())
            return;
        seen = true;
        // Puts the popup's centre on the dialog's. For a dialog centred at (500, 400) and a popup
        // of 200 x 100, whose own centre is (99, 49), the popup goes to (401, 351).
        popup->move(dialog->frameGeometry().center() - popup->rect().center());
        // The dialog goes above the popup, whose own flags stay as they are.
        QVERIFY(popup->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QTRY_VERIFY(screenShowsAllOf(dialog));
        // Ends the dialog without a file name, so that trigger() returns and nothing is saved.
        dialog->reject();
    });
    poll.start(10);
    m_form->findChild<QAction *>("SaveSettingsAs1")->trigger();
    // Without this the test would pass if no dialog ever opened, since the checks in the timer
    // would not have run.
    QVERIFY(seen);
    QVERIFY(popup->isVisible());
    QVERIFY(popup->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// The generated file is included below because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(tst_BoardView)
#include "tst_boardview.moc"
