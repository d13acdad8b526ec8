// The installed-cards listing on its own, with a driver that reports what each case needs.
#include "componentmodel/controltypes.h"
#include "exactclass.h"
#include "fakecarddriver.h"
#include "smallsetupwindow.h"
#include "supporter/cardlisting.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <optional>

// Lets the optional count be stored as a test data column. The macro has to stand outside any
// namespace and before the type is first used as a column.
Q_DECLARE_METATYPE(std::optional<int>)

class tst_CardListing : public QObject
{
    Q_OBJECT

private slots:
    // The asked column holds the card indices whose texts must be requested, which shows apart
    // from the memo whether a card was skipped or merely had no text.
    void listsTheTextsOfTheCardsTheDriverCounts_data()
    {
        QTest::addColumn<std::optional<int>>("count"); // none: the driver cannot be asked
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QList<int>>("asked");
        const QString none = QStringLiteral("No Card Found");
        // The empty middle text is asked for but leaves no blank line in the memo. The last text
        // has a line break of its own and fills two lines, so two texts give three lines.
        QTest::newRow("three cards, the middle one without text")
            << std::optional<int>(3) << QStringList{"Card at slot 1", "", "Card at slot 4\nrev B"}
            << QStringLiteral("Card at slot 1\nCard at slot 4\nrev B") << QList<int>{0, 1, 2};
        QTest::newRow("one card") << std::optional<int>(1) << QStringList{"Card at slot 2"}
                                  << QStringLiteral("Card at slot 2") << QList<int>{0};
        QTest::newRow("no card") << std::optional<int>(0) << QStringList{} << none << QList<int>{};
        // A negative count is treated like none: no text is asked for.
        QTest::newRow("negative count")
            << std::optional<int>(-1) << QStringList{} << none << QList<int>{};
        // The cards were counted and asked, but no text came back, so the memo reads as if there
        // were no card.
        QTest::newRow("only empty texts")
            << std::optional<int>(2) << QStringList{"", ""} << none << QList<int>{0, 1};
        // Texts are on offer here, yet none may be asked for, because without a count there is no
        // index to ask with.
        QTest::newRow("driver missing")
            << std::optional<int>() << QStringList{"x", "y"} << none << QList<int>{};
    }

    // Builds the listing once, checks the window and the menu entry, then closes and reopens the
    // window. The two records of questions show that reopening uses what was already gathered.
    void listsTheTextsOfTheCardsTheDriverCounts()
    {
        QFETCH(std::optional<int>, count);
        QFETCH(QStringList, texts);
        QFETCH(QString, memo);
        QFETCH(QList<int>, asked);
        SmallSetupWindow host;
        // The driver keeps a reference to this counter, so it is declared before the listing that
        // owns the driver and outlives it.
        int questions = 0;
        CardListing listing(std::make_unique<FakeCardDriver>(count, questions));
        QCOMPARE(questions, 0); // the driver is asked when the listing is built, not before
        QVERIFY(!listing.form());
        QList<int> textsAsked;
        const bool found = listing.build(&host.window, QStringLiteral("VX-8212"), [&](qint32 i) {
            textsAsked.append(i);
            // value gives an empty string for an index outside the list, so a wrong index shows up
            // as a failed comparison and not as an assertion in the list.
            return texts.value(i);
        });
        QCOMPARE(questions, 1);
        QCOMPARE(textsAsked, asked);
        // The result tells whether anything was listed, not whether the driver answered: two cards
        // with empty texts still give false.
        QCOMPARE(found, memo != QLatin1String("No Card Found"));

        TPCIForm *pci = listing.form();
        QVERIFY(pci);
        QCOMPARE(pci->objectName(), QStringLiteral("PCIForm"));
        QCOMPARE(pci->parentWidget(), &host.window);
        QCOMPARE(pci->windowTitle(), QStringLiteral("VX-8212 Cards installed"));
        QVERIFY(pci->isVisible());
        QCOMPARE(pci->CloseButton()->geometry(), QRect(115, 97, 73, 25));
        QCOMPARE(pci->PCIMemo()->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(pci->PCIMemo()->toPlainText(), memo);

        QAction *entry = host.fileMenu()->actions().value(0);
        // TMenuItem itself is required; a plain QAction or a class derived from TMenuItem would
        // fail.
        QVERIFY(isExactly<TMenuItem>(entry));
        QCOMPARE(entry, listing.menuEntry());
        QCOMPARE(entry->objectName(), QStringLiteral("DisplayPCI"));
        QCOMPARE(entry->text(), QStringLiteral("Display VX-8212 Cards Installed"));
        // The entry is put at the top of the menu, which moves Exit from position 0 to 1.
        QCOMPARE(host.fileMenu()->actions().value(1)->text(), QStringLiteral("&Exit"));

        // Close hides it; the menu entry brings the same window back, not asking again.
        QTest::mouseClick(pci->CloseButton(), Qt::LeftButton);
        QVERIFY(!pci->isVisible());
        entry->trigger();
        QVERIFY(pci->isVisible());
        QCOMPARE(pci->PCIMemo()->toPlainText(), memo);
        QCOMPARE(questions, 1);
        QCOMPARE(textsAsked, asked);
    }

    void withoutAFileMenuTheWindowIsStillShown_data()
    {
        QTest::addColumn<QString>("fileCaption");
        QTest::addColumn<bool>("menuBar");
        QTest::newRow("menu captioned without ampersand") << QStringLiteral("File") << true;
        QTest::newRow("other case") << QStringLiteral("&file") << true;
        QTest::newRow("no main menu") << QString() << false;
    }

    // The File menu is found by its exact caption, ampersand and case included. When it is not
    // found, the build still succeeds and shows the window; only the menu entry is left out.
    void withoutAFileMenuTheWindowIsStillShown()
    {
        QFETCH(QString, fileCaption);
        QFETCH(bool, menuBar);
        // One of the two hosts is made, depending on the row. Both are declared before the
        // listing, so the main window outlives it.
        std::unique_ptr<SmallSetupWindow> host;
        std::unique_ptr<QWidget> plain;
        QWidget *main;
        if (menuBar) {
            host = std::make_unique<SmallSetupWindow>(fileCaption);
            main = &host->window;
        } else {
            plain = std::make_unique<QWidget>();
            main = plain.get();
        }
        int questions = 0;
        CardListing listing(std::make_unique<FakeCardDriver>(1, questions));
        QVERIFY(listing.build(main, QStringLiteral("VX-8212"),
                              [](qint32) { return QStringLiteral("card"); }));
        QVERIFY(listing.form() && listing.form()->isVisible());
        QCOMPARE(listing.form()->PCIMemo()->toPlainText(), QStringLiteral("card"));
        QVERIFY(!listing.menuEntry());
        QVERIFY(!main->findChild<QAction *>(QStringLiteral("DisplayPCI")));
        // Exit is still the menu's single entry. fileMenu takes the first menu whatever its
        // caption, so this works for the differently spelled rows too.
        if (host)
            QCOMPARE(host->fileMenu()->actions().size(), 1);
    }

    // The first driver would report no card and the second reports two, so both the memo and the
    // two counters tell which one was asked.
    void aReplacedDriverIsTheOneAsked()
    {
        SmallSetupWindow host;
        int first = 0;
        int second = 0;
        CardListing listing(std::make_unique<FakeCardDriver>(0, first));
        listing.setDriver(std::make_unique<FakeCardDriver>(2, second));
        QVERIFY(listing.build(&host.window, QStringLiteral("VX-8212"),
                              [](qint32 i) { return QStringLiteral("card %1").arg(i); }));
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        QCOMPARE(listing.form()->PCIMemo()->toPlainText(), QStringLiteral("card 0\ncard 1"));

        // Without any driver there is no count: nothing to list.
        SmallSetupWindow other;
        // A listing may be made with a null driver. Building it returns false, but the window is
        // still made, with the same text as for no card.
        CardListing bare(nullptr);
        QVERIFY(!bare.build(&other.window, QStringLiteral("VX-8212"),
                            [](qint32) { return QStringLiteral("card"); }));
        QCOMPARE(bare.form()->PCIMemo()->toPlainText(), QStringLiteral("No Card Found"));
    }

    // The menu entry and the window belong to the main window and stay when the listing goes.
    // Triggering the entry afterwards must neither reach the destroyed listing nor bring the
    // window back.
    void menuEntryOutlivingTheListingDoesNothing()
    {
        SmallSetupWindow host;
        int questions = 0;
        auto listing =
            std::make_unique<CardListing>(std::make_unique<FakeCardDriver>(1, questions));
        listing->build(&host.window, QStringLiteral("VX-8212"),
                       [](qint32) { return QStringLiteral("card"); });
        // QPointer turns null when its object is deleted, so the check after the reset can tell
        // whether the entry and the window are still there.
        QPointer<TMenuItem> entry = listing->menuEntry();
        QPointer<TPCIForm> pci = listing->form();
        // The window is hidden first; otherwise it would be visible at the end whether or not the
        // entry did anything.
        pci->hide();
        listing.reset();
        QVERIFY(entry && pci); // both belong to the window
        entry->trigger();
        QVERIFY(!pci->isVisible());
    }
};

QTEST_MAIN(tst_CardListing)
#include "tst_cardlisting.moc"
