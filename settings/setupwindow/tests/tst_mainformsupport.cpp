// The setup window's supporter: title line, help window shown once by itself, Help menu.
#include "boardview/tboardhighlight.h"
#include "boardview/tpopupform.h"
#include "componentmodel/tmenuitem.h"
#include "eventloop.h"
#include "optionpanel/tradiopanel.h"
#include "settingstestsupport.h"
#include "supporter/thelpform.h"
#include "supporter/tsetupsupporter.h"
#include "supporter/ttechform.h"
#include "supporterwatch.h"
#include "tmainform.h"

#include <QEventLoop>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Looks the action up by its object name, not its visible text, among all descendants of the
// window; null when none has that name.
QAction *menuEntry(TMainForm &window, const QString &name)
{
    return window.findChild<QAction *>(name);
}

// The first two entries that share their underlined letter, or an empty text.
QString sharedLetter(const QList<QAction *> &entries)
{
    // Maps each underlined letter, in lower case, to the text of the entry that took it first, so
    // a clash can name both entries.
    QHash<QChar, QString> taken;
    for (const QAction *entry : entries) {
        const QString text = entry->text();
        const qsizetype amp = text.indexOf(u'&');
        // Separators, texts without an ampersand and a text that ends in its ampersand have no
        // letter to compare. Only the first ampersand of a text counts.
        if (entry->isSeparator() || amp < 0 || amp + 1 >= text.size())
            continue;
        // Alt shortcuts ignore case, so "&Open" and "H&ow" both count as "o" and would clash
        // within one menu.
        const QChar letter = text.at(amp + 1).toLower();
        if (taken.contains(letter))
            return QStringLiteral("\"%1\" and \"%2\" share Alt+%3")
                .arg(taken.value(letter), text, letter.toUpper());
        taken.insert(letter, text);
    }
    return QString();
}

} // namespace

// Each test builds its own window, so no test depends on what another left open. The supporter
// builds its parts from the event loop, not in the window's constructor: a test has to wait until
// the header label or the help window is there before it uses them.
class tst_MainFormSupport : public QObject
{
    Q_OBJECT

private slots:
    // Follows one window from creation to the closed help window. The checks depend on their
    // order: nothing may run the event loop before the header label is found missing.
    void freshWindowGreetsWithTitleAndHelpOnce()
    {
        TMainForm window;
        window.show();
        TSetupSupporter *sup = window.SetSup();
        QVERIFY(sup);
        QCOMPARE(sup->objectName(), QStringLiteral("SetSup"));
        QVERIFY(!sup->HeaderLabel()); // built at the first idle moment, not before

        // Has to be set up before the event loop first runs, or the build and the first tick would
        // pass unrecorded.
        SupporterWatch watch(sup);
        QVERIFY(execUntil([&] { return watch.built; }));
        QVERIFY(watch.timerActiveAfterBuild);
        QCOMPARE(watch.intervalAfterBuild, 100);
        QCOMPARE(watch.ticksAfterBuild, 0);
        QVERIFY(!watch.helpShownAfterBuild); // not before the first tick
        QCOMPARE(sup->HeaderLabel()->text(), QStringLiteral("VX-8212 Series Settings Program"));
        QVERIFY(sup->HeaderLabel()->isVisible());
        THelpForm *help = sup->HelpForm();
        // Keeps the event loop running until the timer's first tick has shown the window; a plain
        // check would fail here, as the tick is still to come.
        QTRY_VERIFY(help->isVisible());
        QCOMPARE(watch.ticks.size(), 1); // the first tick shows it
        QCOMPARE(help->windowTitle(), QStringLiteral("Instructions for Settings utility"));
        QTextDocument *text = help->HelpRich()->document();
        QCOMPARE(text->firstBlock().text(),
                 QStringLiteral("Dalvex VX-8212 Series Settings Program"));
        // Looks at the first fragment of the title line only. The cast gives both sides the same
        // type, which the comparison needs.
        QCOMPARE(text->firstBlock().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(!text->toPlainText().contains(QStringLiteral("Cards Installed")));
        QCOMPARE(help->HelpRich()->verticalScrollBar()->value(), 0); // opens at the title

        // Esc closes it, and it does not come back by itself.
        QTest::keyClick(help, Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        // With the timer stopped no further tick can come, so the checks that follow hold without
        // waiting.
        QVERIFY(!watch.timer->isActive()); // stopped by the tick that showed the window
        QVERIFY(!help->isVisible());
        QCOMPARE(watch.ticks.size(), 1);
        // The search covers all descendants, so a second build or a second showing that made new
        // objects would be counted here.
        QCOMPARE(window.findChildren<THelpForm *>().size(), 1);
        QCOMPARE(window.findChildren<QLabel *>(QStringLiteral("HeaderLabel")).size(), 1);
    }

    void helpMenuShowsBothWindowsAgain()
    {
        TMainForm window;
        window.show();
        TSetupSupporter *sup = window.SetSup();
        QVERIFY(execUntil([&] { return bool(sup->HeaderLabel()); }));
        // The showing by itself has to be over before the window is closed. Otherwise the first
        // tick could still open it later, and the menu entry would not be what brought it back.
        QTRY_VERIFY(sup->HelpForm()->isVisible());
        sup->HelpForm()->close();

        QAction *how = menuEntry(window, QStringLiteral("Howtousethisprogram1"));
        QAction *support = menuEntry(window, QStringLiteral("TechnicalSupport1"));
        QCOMPARE(how->text(), QStringLiteral("H&ow to use this program"));
        how->trigger();
        QVERIFY(sup->HelpForm()->isVisible()); // shown at once, nobody waits for it
        QCOMPARE(window.findChildren<THelpForm *>().size(), 1);

        TTechForm *tech = sup->TechForm();
        // The second round shows that Esc only hides the form: the same object has to open again.
        for (int round = 0; round < 2; ++round) {
            support->trigger();
            QVERIFY(tech->isVisible());
            QTest::keyClick(tech, Qt::Key_Escape);
            QVERIFY(!tech->isVisible());
        }
        const QString supportText = tech->TechMemo()->toPlainText();
        QCOMPARE(supportText.count(QStringLiteral("Dalvex")), 2);
        QVERIFY(supportText.contains(QStringLiteral("You can call us Monday to Friday")));
        QVERIFY(supportText.contains(QStringLiteral("555-01")));
    }

    void startPresentsBaseAddressPinnedAndNextWalksTheSettingsMenu()
    {
        TMainForm window;
        window.showMaximized();
        TSetupSupporter *sup = window.SetSup();
        QVERIFY(execUntil([&] { return sup->HelpForm() && sup->HelpForm()->isVisible(); }));
        const auto circles = window.findChildren<TBoardHighlight *>();
        // Finds a circle by its title, ampersand included. Circles without a popup are passed over
        // even when the title matches; null when none is left.
        const auto circleTitled = [&](const QString &title) -> TBoardHighlight * {
            for (TBoardHighlight *c : circles) {
                if (c->Title() == title && c->Popup())
                    return c;
            }
            return nullptr;
        };
        // Finds an entry by its exact text in the Settings menu. Null when the menu or the entry
        // is missing, or when the entry is not a TMenuItem.
        const auto settingsEntry = [&](const QString &title) -> TMenuItem * {
            for (QAction *top : window.menuBar()->actions()) {
                if (top->text() != QLatin1String("&Settings"))
                    continue;
                for (QAction *item : top->menu()->actions()) {
                    if (item->text() == title)
                        return qobject_cast<TMenuItem *>(item);
                }
            }
            return nullptr;
        };

        // The second round starts from the reopened help window after Done, and has to run just as
        // the first did.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(sup->HelpForm()->StartButton(), Qt::LeftButton);
            QVERIFY(!sup->HelpForm()->isVisible());
            TBoardHighlight *base = circleTitled(QStringLiteral("&Base Address"));
            QVERIFY(base);
            QVERIFY(base->Popup()->isVisible());
            QVERIFY(base->Pinned());
            QVERIFY(settingsEntry(QStringLiteral("&Base Address"))->Checked());
            auto *panel = window.findChild<TRadioPanel *>(QStringLiteral("BasePanel"));
            // The panel has to sit inside the popup itself; being visible somewhere in the window
            // is not enough.
            QCOMPARE(panel->parentWidget(), base->Popup());
            QVERIFY(panel->isVisible());

            // Next walks the entries of the Settings menu in their order, and wraps.
            const QStringList order{"&IRQ",
                                    "DAC &Range Selection",
                                    "&Single Ended/Differential",
                                    "&A/D Range Selection",
                                    "Timer Jumpers",
                                    "Power Source",
                                    "&Base Address"};
            TPopupForm *current = base->Popup();
            QString from = QStringLiteral("&Base Address");
            // Each step checks both sides of the change: the popup left is hidden and its entry
            // unchecked, the next one is shown, pinned and checked. In the first step "&Base
            // Address" gives way to "&IRQ"; the seventh leads from "Power Source" back to "&Base
            // Address".
            for (const QString &title : order) {
                // The button is looked up inside the current popup, because a search from the
                // window could find that of another popup.
                QTest::mouseClick(current->findChild<QPushButton *>("NextButton"), Qt::LeftButton);
                QVERIFY2(!current->isVisible(), qPrintable(from));
                QVERIFY(!settingsEntry(from)->Checked());
                TBoardHighlight *owner = circleTitled(title);
                QVERIFY2(owner && owner->Popup()->isVisible(), qPrintable(title));
                QVERIFY(owner->Pinned());
                QVERIFY(settingsEntry(title)->Checked());
                current = owner->Popup();
                from = title;
            }
            // The walk has wrapped, so this is the Base Address popup again, closed with Done
            // instead of Next.
            QTest::mouseClick(current->findChild<QPushButton *>("DoneButton"), Qt::LeftButton);
            QVERIFY(!current->isVisible());

            // The Help menu brings the same help window back, and Start works again.
            window.findChild<QAction *>(QStringLiteral("Howtousethisprogram1"))->trigger();
            QVERIFY(sup->HelpForm()->isVisible());
        }
        // One popup for each of the seven settings, even after two rounds: they are reused, not
        // made anew.
        QCOMPARE(window.findChildren<TPopupForm *>().size(), 7);
    }

    // Only the settings-file entries stand before "&Exit": no installed-cards entry.
    void fileMenuHasNoInstalledCardsEntry()
    {
        TMainForm window;
        window.show();
        // Waits for the supporter's build, so that an entry added by it would already be in the
        // menu when the list is read.
        QVERIFY(execUntil([&] { return bool(window.SetSup()->HeaderLabel()); }));
        QMenu *file = SettingsTest::fileMenu(window);
        QVERIFY(file);
        QStringList entries;
        for (QAction *action : file->actions()) {
            if (!action->isSeparator())
                entries << action->text();
        }
        // Compares texts, underlined letters and order at once; separators were left out above, so
        // they may move freely.
        QCOMPARE(entries,
                 (QStringList{"&Open Settings...", "&Save Settings As...",
                              "E&xport Jumper Sheet...", "&Print Jumper Sheet...", "&Exit"}));
        QVERIFY(!window.SetSup()->PCIForm());
    }

    // Alt and a letter reaches one entry only: within the menu bar and within each menu, no two
    // entries share their underlined letter.
    void everyMenuEntryHasALetterOfItsOwn()
    {
        TMainForm window;
        window.show();
        QVERIFY(execUntil([&] { return bool(window.SetSup()->HeaderLabel()); }));
        // The circles add the Settings and Options menus when they are first painted.
        QTRY_COMPARE(window.menuBar()->actions().size(), 4);
        // The menu bar is one group and each menu another: a letter may appear in both, but not
        // twice within one.
        QString clash = sharedLetter(window.menuBar()->actions());
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
        for (QAction *top : window.menuBar()->actions()) {
            // Checked first because the next line uses the menu; an entry of the bar without one
            // fails the test here.
            QVERIFY(top->menu());
            clash = sharedLetter(top->menu()->actions());
            QVERIFY2(clash.isEmpty(), qPrintable(top->text() + ": " + clash));
        }
    }
};

// Supplies the main function with the QApplication that widgets need. The moc file is included
// below because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(tst_MainFormSupport)
#include "tst_mainformsupport.moc"
