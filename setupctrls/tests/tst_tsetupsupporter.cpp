/*
 * Tests the supporter that gives a setup window its header, help window and support window and,
 * when the host supplies card texts, a listing of the installed cards. A typical test makes a
 * Host, sets the driver, names or handlers it needs, calls BuildSupportWindows() and then reads
 * the finished widgets. The idle-hook tests leave that call to the supporter and run the event
 * loop until it has happened. The help window opens later from a timer, and its Start button sends
 * a start message to a board image, which StartMessageSpy counts.
 */
#include "boardview/boardstart.h"
#include "boardview/tboardimage.h"
#include "componentmodel/tmenuitem.h"
#include "eventloop.h"
#include "fakecarddriver.h"
#include "messageboxanswerer.h"
#include "smallsetupwindow.h"
#include "supporter/idlehook.h"
#include "supporter/tsetupsupporter.h"
#include "supporterwatch.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

// The small setup window with its supporter.
struct Host : SmallSetupWindow
{
    Host()
    {
        // The window is the supporter's parent and deletes it, so the raw pointer below is good
        // only while the window lives.
        supporter = new TSetupSupporter(&window);
        supporter->setObjectName(QStringLiteral("SetSup"));
        supporter->setCompanyName(QStringLiteral("Dalvex"));
        // Both names are the same, so the expected texts hold whichever one the supporter picks;
        // namesFollowTheCardNameChoiceAndSeries sets two different ones.
        supporter->setCardNameA(QStringLiteral("VX-8212"));
        supporter->setCardNameB(QStringLiteral("VX-8212"));
        supporter->setCallHow(QStringLiteral("on weekdays from 8 to 17 at 555-0142"));
    }

    // The driver the installed-cards listing asks; none as count: the library is missing.
    void driverReports(std::optional<int> count)
    {
        // Call this before BuildSupportWindows(), since the build is what asks the driver. The
        // supporter takes over the fake, while the count of calls stays here in the Host where a
        // test can read it.
        supporter->setCardDriver(std::make_unique<FakeCardDriver>(count, countCalls));
    }

    TSetupSupporter *supporter;
    // Goes up each time the fake driver is asked for its count: 0 after a build means the listing
    // never ran, 1 means it asked once.
    int countCalls = 0;
};

// Finds the timer by its object name, so the tests depend on that name staying "SupporterTimer".
// The result is null if no such child exists, and the callers use it without checking.
QTimer *timerOf(TSetupSupporter *supporter)
{
    return supporter->findChild<QTimer *>(QStringLiteral("SupporterTimer"));
}

// Records the start messages a widget receives.
class StartMessageSpy : public QObject
{
public:
    // The spy is a local of the test and goes before the widget does; Qt then drops it from the
    // widget's event filters by itself.
    explicit StartMessageSpy(QWidget *target) { target->installEventFilter(this); }
    int received = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == TBoardStartMessage::eventType()) {
            // The cast is valid only because the event type was compared first.
            auto *message = static_cast<TBoardStartMessage *>(event);
            // The comparison adds 1 or 0, so a start message with any other parameter is not
            // counted and shows up as a count that is too low.
            received += message->WParam == 0 && message->LParam == 0;
        }
        // False passes the event on, so the watched widget still handles the message as it would
        // without the spy.
        return false;
    }
};

// A class built on the board image: the supporter looks for the exact class only.
class DerivedBoardImage : public TBoardImage
{
    Q_OBJECT

public:
    using TBoardImage::TBoardImage;
};

} // namespace

// Lets the test data tables hold an optional count in a column. It specialises a Qt template and
// so has to stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(std::optional<int>)

class tst_TSetupSupporter : public QObject
{
    Q_OBJECT

private slots:
    void initialValuesAreThePublishedDefaults()
    {
        TSetupSupporter supporter;
        QCOMPARE(supporter.property("CompanyName").toString(), QString());
        QCOMPARE(supporter.property("UseCardNameB").toBool(), false);
        QCOMPARE(supporter.property("MultiPort").toBool(), false);
        QCOMPARE(supporter.property("Channels").toInt(), 8);
        QCOMPARE(supporter.property("ChangeButtons").toBool(), true);
        QCOMPARE(supporter.property("bSeries").toBool(), true);
        QVERIFY(!supporter.HelpPending());
        QVERIFY(!supporter.Calibrating());
        QVERIFY(!timerOf(&supporter)->isActive());
        // The listing asks the maker's driver library unless given another driver.
        QVERIFY(dynamic_cast<LLHALVOR::LibraryCardDriver *>(supporter.cardDriver()));
        // The calibration settings are the runner's.
        supporter.setProperty("ChangeButtons", false);
        // The values are set by property name and read back through calibration(). Reading the
        // same property back would prove little, as QObject also stores values under names it does
        // not know.
        supporter.setProperty("Channels", 3);
        QVERIFY(!supporter.calibration()->ChangeButtons());
        QCOMPARE(supporter.calibration()->Channels(), 3);
    }

    // The expected sizes fit one factor for both sides, the smaller of width / 800 and height /
    // 450 but not below 1. For 1920 x 1080 both give 2.4: 305 x 2.4 = 732 and 138 x 2.4 = 331.2,
    // rounded to 331. For 1280 x 540 the width would allow 1.6, but the height gives 1.2, hence
    // 366 x 166. For 640 x 480 and for an empty screen size the factor stays 1.
    void helpWindowGrowsWithTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("client");
        QTest::newRow("640 x 480: never smaller") << QSize(640, 480) << QSize(305, 138);
        QTest::newRow("800 x 600") << QSize(800, 600) << QSize(305, 138);
        QTest::newRow("1024 x 768: width rules") << QSize(1024, 768) << QSize(390, 177);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(732, 331);
        QTest::newRow("1280 x 540: height rules") << QSize(1280, 540) << QSize(366, 166);
        QTest::newRow("no screen size") << QSize(0, 0) << QSize(305, 138);
    }

    void helpWindowGrowsWithTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, client);
        QCOMPARE(THelpForm::scaledClientSize(QSize(305, 138), screen), client);
    }

    // No card text handler is set here, and that alone keeps the listing from running: no PCIForm,
    // no menu entry for it and no question to the driver, although a driver reporting two cards is
    // in place.
    void withoutCardTextsTheWindowGetsTitleHelpAndSupportOnly()
    {
        Host host;
        host.driverReports(2); // would be asked if the listing ran
        host.window.show();
        host.supporter->BuildSupportWindows();

        QLabel *header = host.window.findChild<QLabel *>(QStringLiteral("HeaderLabel"));
        QVERIFY(header && header == host.supporter->HeaderLabel());
        QCOMPARE(header->text(), QStringLiteral("VX-8212 Series Settings Program"));
        QCOMPARE(header->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(header->font().pointSize(), 18);
        QVERIFY(header->font().bold());
        QCOMPARE(header->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(header->width(), host.window.centralWidget()->width());
        // A widget counts as visible only when its parents are shown too, so the window has to be
        // shown first. A child added to a window already on screen also stays hidden until it is
        // shown itself, which the build must do.
        QVERIFY(header->isVisible());

        QVERIFY(!host.supporter->PCIForm());
        QVERIFY(!host.window.findChild<QWidget *>(QStringLiteral("PCIForm")));
        // With the listing, its DisplayPCI entry comes first in this menu; without it a single
        // entry remains.
        QCOMPARE(host.fileMenu()->actions().size(), 1);
        QCOMPARE(host.countCalls, 0);
        const QString help = host.supporter->HelpForm()->HelpRich()->toPlainText();
        QVERIFY(help.startsWith(QStringLiteral("Dalvex VX-8212 Series Settings Program")));
        QVERIFY(!help.contains(QStringLiteral("To see a list")));

        // The help window comes with the first tick, not before.
        QVERIFY(host.supporter->HelpPending());
        // The checks since the build run no event loop, so the timer cannot have fired yet.
        // QTRY_VERIFY on the next line does run it, and the first tick then opens the window,
        // clears HelpPending() and stops the timer.
        QVERIFY(!host.supporter->HelpForm()->isVisible());
        QTRY_VERIFY(host.supporter->HelpForm()->isVisible());
        QVERIFY(!host.supporter->HelpPending());
        QVERIFY(!timerOf(host.supporter)->isActive());
    }

    void windowsCarryTheirNamesCaptionsAndControls()
    {
        Host host;
        host.window.show();
        host.supporter->BuildSupportWindows();
        THelpForm *help = host.supporter->HelpForm();
        QCOMPARE(help->parentWidget(), &host.window);
        QCOMPARE(help->objectName(), QStringLiteral("HelpForm"));
        QCOMPARE(help->windowTitle(), QStringLiteral("Instructions for Settings utility"));
        QVERIFY(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QSize screen = host.window.screen()->size();
        // The expected size is computed from the screen the test really runs on, so this check
        // holds on other screens too.
        QCOMPARE(help->size(), THelpForm::scaledClientSize(QSize(305, 138), screen));
        QCOMPARE(help->HelpLabel()->text(), QStringLiteral("How to use this program"));
        QCOMPARE(help->HelpLabel()->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(help->HelpLabel()->font().pointSize(), 12);
        QVERIFY(help->HelpRich()->isReadOnly());
        QCOMPARE(help->HelpRich()->palette().color(QPalette::Base), QColor(221, 221, 221));
        QCOMPARE(help->StartButton()->text(), QStringLiteral("Start"));
        QVERIFY(help->StartButton()->isDefault());

        TTechForm *tech = host.supporter->TechForm();
        QCOMPARE(tech->objectName(), QStringLiteral("TechForm"));
        QCOMPARE(tech->windowTitle(), QStringLiteral("Technical Support"));
        QCOMPARE(tech->size(), QSize(305, 122));
        QCOMPARE(tech->TechMemo()->geometry(), QRect(0, 0, 305, 89));
        QCOMPARE(tech->CloseButton()->geometry(), QRect(116, 97, 73, 25));
        QVERIFY(tech->TechMemo()->isReadOnly());
        const QString text = tech->TechMemo()->toPlainText();
        QCOMPARE(text.count(QStringLiteral("Dalvex")), 2);
        // The text given to setCallHow() is set in the middle of this sentence, between "You can
        // call us" and "for any", so it has to read as a part of it.
        QVERIFY(text.contains(QStringLiteral("You can call us on weekdays from 8 to 17 at 555-0142 "
                                             "for any of your product questions.\n\nIn order")));

        // Shown at the 800 x 600 of the test screen, the help window keeps its controls in place.
        help->show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // The text box takes up all the growth in height while the 24 pixels above it and the 41
        // below keep their size. At the base height of 138 it is 138 - 138 + 73 = 73 high and ends
        // at 97, and the button starts at 138 - 33 = 105.
        QCOMPARE(help->HelpRich()->geometry(),
                 QRect(0, 24, help->width(), help->height() - 138 + 73));
        QCOMPARE(help->StartButton()->y(), help->height() - 33);
        // Halving odd widths in whole pixels can put the two centres one pixel apart; the check of
        // the window's position below allows one pixel in each direction for the same reason.
        QVERIFY(qAbs(help->StartButton()->geometry().center().x() - help->width() / 2) <= 1);
        // Centred over the main window.
        QVERIFY((help->frameGeometry().center() - host.window.frameGeometry().center())
                    .manhattanLength() <= 2);
    }

    void keysAndCloseBoxActAsTheButtonsDo()
    {
        Host host;
        host.window.show();
        // The board image has to be a direct child of the central widget, as the supporter
        // searches only there for the receiver of the start message.
        auto *image = new TBoardImage(host.window.centralWidget());
        StartMessageSpy spy(image);
        host.supporter->BuildSupportWindows();
        THelpForm *help = host.supporter->HelpForm();
        TTechForm *tech = host.supporter->TechForm();

        help->show();
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help, Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        // The count runs on through the whole test: 1 after Escape, 2 after Return, and still 2
        // after the close box, which hides the window without starting anything.
        QCOMPARE(spy.received, 1);

        help->show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->focusWidget(), help->StartButton()); // the window's focus on opening
        QTest::keyClick(help->focusWidget(), Qt::Key_Return);
        QVERIFY(!help->isVisible());
        QCOMPARE(spy.received, 2);

        // The title bar's close box only hides the window.
        help->show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        help->close();
        QVERIFY(!help->isVisible());
        QCOMPARE(spy.received, 2);

        tech->show();
        QVERIFY(QTest::qWaitForWindowActive(tech));
        QTest::keyClick(tech, Qt::Key_Escape);
        QVERIFY(!tech->isVisible());
        tech->show();
        QTest::mouseClick(tech->CloseButton(), Qt::LeftButton);
        QVERIFY(!tech->isVisible());
        QVERIFY(host.window.findChild<TTechForm *>()); // hidden, never freed
    }

    // The support text is laid out when the window first opens, not when it is built: the memo
    // as found by its name holds it once the window shows.
    void supportWindowShowsItsTextWhenItOpens()
    {
        Host host;
        host.window.show();
        host.supporter->BuildSupportWindows();
        TTechForm *tech = host.supporter->TechForm();
        // Fetched by name on purpose: windowsCarryTheirNamesCaptionsAndControls reads the full
        // text through TechMemo() without ever showing the window, so using that accessor here
        // would not prove that opening the window is enough.
        auto *memo = tech->findChild<QPlainTextEdit *>(QStringLiteral("TechMemo"));
        QVERIFY(memo);

        tech->show();
        QVERIFY(QTest::qWaitForWindowExposed(tech));
        const QString text = memo->toPlainText();
        QVERIFY(
            text.startsWith(QStringLiteral("There are several ways to get technical support.")));
        QVERIFY(text.contains(QStringLiteral("Dalvex stands ready")));
        QVERIFY(text.endsWith(QStringLiteral("Dalvex product manual and Corvanta CD at hand.")));

        // Shown again, the memo keeps the one text.
        tech->hide();
        tech->show();
        // Comparing the whole text catches a second layout on reopening, which would append or
        // change something.
        QCOMPARE(memo->toPlainText(), text);
        QCOMPARE(tech->TechMemo(), memo);
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<bool>("help");
        QTest::addColumn<int>("key");
        QTest::newRow("help window's Start, Return") << true << int(Qt::Key_Return);
        QTest::newRow("help window's Start, keypad Enter") << true << int(Qt::Key_Enter);
        QTest::newRow("support window's Close, Return") << false << int(Qt::Key_Return);
        QTest::newRow("support window's Close, keypad Enter") << false << int(Qt::Key_Enter);
    }

    // Enter presses the button that holds the focus when the window opens, as Space does.
    void enterPressesTheFocusedButton()
    {
        QFETCH(bool, help);
        QFETCH(int, key);
        Host host;
        host.window.show();
        auto *image = new TBoardImage(host.window.centralWidget());
        StartMessageSpy spy(image);
        host.supporter->BuildSupportWindows();
        // The two forms are different classes, so both branches need the cast to give the
        // conditional one common type.
        QWidget *window = help ? static_cast<QWidget *>(host.supporter->HelpForm())
                               : static_cast<QWidget *>(host.supporter->TechForm());
        QPushButton *button = help ? host.supporter->HelpForm()->StartButton()
                                   : host.supporter->TechForm()->CloseButton();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Opening the window must already have put the focus on the button; the test never sets
        // it.
        QCOMPARE(window->focusWidget(), button);
        // A real keypad Enter arrives with the keypad modifier, so the simulated one carries it
        // too.
        QTest::keyClick(button, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(!window->isVisible());
        // Start sends its message once, while Close on the support window sends none.
        QCOMPARE(spy.received, help ? 1 : 0);
    }

    void startGoesToTheFirstBoardImageOnly()
    {
        Host host;
        QWidget *area = host.window.centralWidget();
        auto *other = new QWidget(area);
        auto *nested = new QWidget(area);
        auto *deepImage = new TBoardImage(nested);   // not a direct child: not looked at
        auto *derived = new DerivedBoardImage(area); // not exactly a board image: passed over
        // Qt keeps children in the order of their creation, so the unsuitable candidates come
        // first: a search that went deeper or accepted derived classes would stop at one of them.
        // The second image shows that only one receiver gets the message.
        auto *first = new TBoardImage(area);
        auto *second = new TBoardImage(area);
        StartMessageSpy deepSpy(deepImage), firstSpy(first), secondSpy(second), otherSpy(other),
            derivedSpy(derived);
        host.window.show();
        host.supporter->BuildSupportWindows();
        THelpForm *help = host.supporter->HelpForm();
        help->show();
        QTest::mouseClick(help->StartButton(), Qt::LeftButton);
        QVERIFY(!help->isVisible());
        QCOMPARE(firstSpy.received, 1);
        QCOMPARE(secondSpy.received, 0);
        QCOMPARE(deepSpy.received, 0);
        QCOMPARE(otherSpy.received, 0);
        QCOMPARE(derivedSpy.received, 0);
    }

    // With no board image to receive the message, Start must still close the window and not fail
    // on the missing target.
    void startWithoutBoardImageOnlyHides()
    {
        Host host;
        host.window.show();
        host.supporter->BuildSupportWindows();
        THelpForm *help = host.supporter->HelpForm();
        help->show();
        QTest::mouseClick(help->StartButton(), Qt::LeftButton);
        QVERIFY(!help->isVisible());
    }

    // What the listing shows for each count is the listing's own test; here the supporter
    // switches it on, asks the host in its own name and takes the title from the outcome.
    void cardTextsBringTheListingAndDecideTheTitle_data()
    {
        QTest::addColumn<std::optional<int>>("count"); // none: the library is missing
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("title");
        const QString found = QStringLiteral("VX-8212 Series Settings Program");
        const QString none = QStringLiteral("No VX-8212 Series Card Found");
        // The card without text is asked for like the others, so the indexes are 0, 1 and 2, but
        // it leaves no blank line in the memo. A text with a line break keeps both its lines.
        QTest::newRow("three cards, the middle one without text")
            << std::optional<int>(3)
            << QStringList{"Card at slot 1", "", "Card at slot 4\nrevision B"}
            << QStringLiteral("Card at slot 1\nCard at slot 4\nrevision B") << found;
        QTest::newRow("no card") << std::optional<int>(0) << QStringList{}
                                 << QStringLiteral("No Card Found") << none;
        // The three texts are bait: a missing library counts as no cards, so none of them may be
        // asked for or shown.
        QTest::newRow("library not found") << std::optional<int>() << QStringList{"x", "y", "z"}
                                           << QStringLiteral("No Card Found") << none;
    }

    void cardTextsBringTheListingAndDecideTheTitle()
    {
        QFETCH(std::optional<int>, count);
        QFETCH(QStringList, texts);
        QFETCH(QString, memo);
        QFETCH(QString, title);
        Host host;
        host.driverReports(count);
        QList<int> asked;
        host.supporter->setOnGetCardString([&](QObject *Sender, qint32 index) {
            // On failure QCOMPARE returns without a value, which a function returning a string
            // does not allow. The inner lambda returns nothing and so can hold it; the failure is
            // recorded and the outer lambda goes on to give its text.
            [&] { QCOMPARE(Sender, host.supporter); }();
            asked.append(index);
            return texts.value(index);
        });
        host.window.show();
        host.supporter->BuildSupportWindows();

        // A missing library also costs exactly one question, the same as a count of zero.
        QCOMPARE(host.countCalls, 1);
        TPCIForm *pci = host.supporter->PCIForm();
        QVERIFY(pci);
        QCOMPARE(pci, host.supporter->cardListing()->form());
        QCOMPARE(pci->objectName(), QStringLiteral("PCIForm"));
        QCOMPARE(pci->parentWidget(), &host.window);
        QCOMPARE(pci->windowTitle(), QStringLiteral("VX-8212 Cards installed"));
        QVERIFY(pci->isVisible());
        QCOMPARE(pci->PCIMemo()->toPlainText(), memo);
        QCOMPARE(host.supporter->HeaderLabel()->text(), title);
        QList<int> expectedAsked;
        for (int i = 0; i < count.value_or(0); ++i)
            expectedAsked.append(i);
        // Each index from 0 to count - 1 must be asked for once and in order; with no cards or no
        // library the list stays empty.
        QCOMPARE(asked, expectedAsked);

        // value(0) gives null for an empty menu, so a missing entry fails the next check instead
        // of crashing the test.
        QAction *entry = host.fileMenu()->actions().value(0);
        QVERIFY(entry);
        QCOMPARE(entry->objectName(), QStringLiteral("DisplayPCI"));
        QVERIFY(host.supporter->HelpForm()->HelpRich()->toPlainText().contains(
            QStringLiteral("To see a list of VX-8212 cards installed, click \"Display VX-8212 "
                           "Cards Installed\" under the File menu.")));

        // Close hides it; the menu entry and DisplayPCIClick bring the same window back.
        QTest::mouseClick(pci->CloseButton(), Qt::LeftButton);
        QVERIFY(!pci->isVisible());
        entry->trigger();
        QVERIFY(pci->isVisible());
        QTest::mouseClick(pci->CloseButton(), Qt::LeftButton);
        host.supporter->DisplayPCIClick(host.supporter);
        QVERIFY(pci->isVisible());
        QCOMPARE(pci->PCIMemo()->toPlainText(), memo);
        // Still 1: reopening shows the memo as it was filled by the build and does not ask the
        // driver again.
        QCOMPARE(host.countCalls, 1);
    }

    // The header depends on the outcome, the help title does not. With name B, no series and no
    // card, the header reads "No B Found" while the help still opens with "Dalvex B Settings
    // Program". The word "Series" follows the name in both when bSeries is on.
    void namesFollowTheCardNameChoiceAndSeries_data()
    {
        QTest::addColumn<bool>("useB");
        QTest::addColumn<bool>("series");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("helpTitle");
        QTest::newRow("name B, series, found") << true << true << 1 << "B Series Settings Program"
                                               << "Dalvex B Series Settings Program";
        QTest::newRow("name A, no series, found") << false << false << 1 << "A Settings Program"
                                                  << "Dalvex A Settings Program";
        QTest::newRow("name B, no series, none") << true << false << 0 << "No B Found"
                                                 << "Dalvex B Settings Program";
        QTest::newRow("name A, series, none") << false << true << 0 << "No A Series Card Found"
                                              << "Dalvex A Series Settings Program";
    }

    void namesFollowTheCardNameChoiceAndSeries()
    {
        QFETCH(bool, useB);
        QFETCH(bool, series);
        QFETCH(int, cards);
        QFETCH(QString, title);
        QFETCH(QString, helpTitle);
        Host host;
        host.driverReports(cards);
        host.supporter->setCardNameA(QStringLiteral("A"));
        host.supporter->setCardNameB(QStringLiteral("B"));
        host.supporter->setUseCardNameB(useB);
        host.supporter->setBSeries(series);
        host.supporter->setOnGetCardString(
            [](QObject *, qint32) { return QStringLiteral("card"); });
        // The window is never shown in this test; the build and its texts do not need it on
        // screen.
        host.supporter->BuildSupportWindows();
        const QString name = useB ? QStringLiteral("B") : QStringLiteral("A");
        QCOMPARE(host.supporter->HeaderLabel()->text(), title);
        QCOMPARE(host.supporter->HelpForm()->HelpRich()->document()->firstBlock().text(),
                 helpTitle);
        QCOMPARE(host.supporter->PCIForm()->windowTitle(),
                 name + QStringLiteral(" Cards installed"));
        QCOMPARE(host.fileMenu()->actions().value(0)->text(),
                 QStringLiteral("Display ") + name + QStringLiteral(" Cards Installed"));
    }

    void idleHookBuildsOnceAtTheFirstIdleMomentAndShowsHelpLater()
    {
        Host host;
        // The hook belongs to the whole application, not to this window, which is why it is
        // checked through a free function.
        host.supporter->installIdleHook();
        host.window.show();
        QVERIFY(applicationOnIdleAssigned());
        QVERIFY(!host.supporter->HeaderLabel()); // nothing before the event loop goes idle
        // The watch has to be in place before the loop runs, as it notes the state right after the
        // build. Read later, the timer might have ticked already and the help window might be
        // open.
        SupporterWatch watch(host.supporter);
        QVERIFY(execUntil([&] { return watch.built; }));
        QVERIFY(!applicationOnIdleAssigned());
        QVERIFY(watch.timerActiveAfterBuild);
        QCOMPARE(watch.intervalAfterBuild, 100);
        QCOMPARE(watch.ticksAfterBuild, 0);
        QVERIFY(!watch.helpShownAfterBuild); // not before the first tick
        QTRY_VERIFY(host.supporter->HelpForm()->isVisible());
        // One tick shows the help and the timer stops with it, so no second one may follow.
        QCOMPARE(watch.ticks.size(), 1);
        QVERIFY(!watch.timer->isActive());
        QCOMPARE(host.window.findChildren<THelpForm *>().size(), 1);

        // Closed, it stays closed: the supporter shows it by itself only once.
        host.supporter->HelpForm()->close();
        QVERIFY(!watch.timer->isActive()); // nothing left to show it again
        QVERIFY(!host.supporter->HelpForm()->isVisible());
        QCOMPARE(host.window.findChildren<QLabel *>(QStringLiteral("HeaderLabel")).size(), 1);
    }

    void idleHookOfADestroyedSupporterIsDropped()
    {
        {
            // The inner block destroys the supporter while its hook is still waiting; the hook is
            // global and would outlive it unless the supporter took it back.
            Host host;
            host.supporter->installIdleHook();
        }
        QVERIFY(!applicationOnIdleAssigned());
        // The loop goes idle without touching the freed supporter.
        int turns = 0;
        // The condition turns true at its fourth call, which gives the loop a few rounds in which
        // a leftover hook would run. The result is not used, as getting through is the test.
        execUntil([&] { return ++turns > 3; });
    }

    void errorFromTheHostDuringTheBuildIsReported()
    {
        Host host;
        host.driverReports(1);
        // The exception leaves the host's handler in the middle of the build, which here runs from
        // the idle moment inside the event loop.
        host.supporter->setOnGetCardString([](QObject *, qint32) -> QString {
            throw std::runtime_error("Card text unavailable");
        });
        MessageBoxAnswerer answerer;
        // The answer is set before the loop starts, because the message box opens from within it
        // and has to be closed there.
        answerer.answer(QMessageBox::Ok);
        host.supporter->installIdleHook();
        host.window.show();
        QVERIFY(execUntil([&] { return answerer.seen().size() == 1; }));
        // The report adds the full stop: the exception's own text has none.
        QCOMPARE(answerer.seen().first().text, QStringLiteral("Card text unavailable."));
        QCOMPARE(answerer.seen().first().icon, QMessageBox::Critical);
        QTRY_COMPARE(answerer.openBoxes(), 0);
        // A failed build also uses up the hook, so the same error does not come back at every idle
        // moment.
        QVERIFY(!applicationOnIdleAssigned());
    }

    void windowClosedWhileTheHelpIsDueFreesEverything()
    {
        // Held by pointer so that the test can destroy the whole Host at a moment of its choosing.
        auto host = std::make_unique<Host>();
        host->window.show();
        host->supporter->BuildSupportWindows();
        // A QPointer turns null when its object is deleted, so the window's end can be checked
        // without touching freed memory.
        QPointer<THelpForm> help = host->supporter->HelpForm();
        // Makes sure that the help is still due; otherwise the test would only cover closing after
        // the timer had done its work.
        QVERIFY(timerOf(host->supporter)->isActive());
        host.reset();
        QVERIFY(!help);
    }
};

// Supplies main() and runs the private slots, each _data slot feeding the test of the same name.
// The moc file is included at the end because the Q_OBJECT classes are defined in this source file
// and must be known before it.
QTEST_MAIN(tst_TSetupSupporter)
#include "tst_tsetupsupporter.moc"
