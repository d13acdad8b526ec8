/*
 * Tests how the settings of a VX-8212 card are read, written, opened, saved and guarded at
 * closing. The first cases pass text straight to parseSettingsText and settingsText; the later
 * ones build a TMainForm, add its File menu, act through the menu object, its actions or key
 * clicks, and compare lists, jumpers, files and messages. The text kGood and its settings
 * benchSettings() are the common reference, and many bad inputs are kGood with one piece replaced.
 * Modal dialogs block the tested call in their own event loop, so the helpers that answer them
 * poll by timer and must exist before the action is triggered.
 */
#include "boardview/tboardhighlight.h"
#include "boardview/tpopupform.h"
#include "cardsettings.h"
#include "errorbox.h"
#include "jumperlayout.h"
#include "jumpers/tthreejumper.h"
#include "jumpers/ttwojumper.h"
#include "listitems.h"
#include "messageboxanswerer.h"
#include "quitonsignal.h"
#include "settingsfilemenu.h"
#include "settingstestsupport.h"
#include "sheetprinting.h"
#include "tmainform.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace SetupCtrls;

// Lets Qt Test keep a CardSettings in a QVariant, which addColumn<CardSettings> and QFETCH need.
// The macro specialises a Qt template, so it stands at global scope and ahead of the first use.
Q_DECLARE_METATYPE(CardSettings)

namespace {
const QByteArray kGood = SettingsTest::BenchFile;

using SettingsTest::benchSettings; // the settings of kGood

// Replaces every occurrence, so a pattern must be long enough to hit one place only: "= 1\n"
// carries its newline because "= 1" would also match the start of "= 10" in the irq line. A
// pattern that is not found gives the good text back unchanged.
QByteArray replaced(const QByteArray &from, const QByteArray &to)
{
    QByteArray text = kGood;
    text.replace(from, to);
    return text;
}

// Everything a user sees of the option groups: list selections, the typed address and every jumper.
QStringList windowState(const TMainForm &window)
{
    QStringList state;
    // Index and text both go in, so a list without a selection (index -1) differs from one
    // standing on its first item.
    for (QComboBox *box : window.findChildren<QComboBox *>())
        state << box->objectName() + '=' + QString::number(box->currentIndex()) +
                     box->currentText();
    state << "BaseEdit=" + window.findChild<QLineEdit *>("BaseEdit")->text();
    for (TTwoJumper *j : window.findChildren<TTwoJumper *>())
        state << j->objectName() + '=' + QString::number(j->Closed());
    for (TThreeJumper *j : window.findChildren<TThreeJumper *>())
        state << j->objectName() + '=' + QString::number(j->JumperState());
    // The search order follows the object tree, which changes when a panel moves into a popup.
    // Sorting makes two states comparable by content alone.
    state.sort();
    return state;
}

// Cancels and counts every dialog but a message box that opens while it lives.
class DialogCounter
{
public:
    // A modal dialog holds its caller in a nested event loop, where this 5 ms timer still fires
    // and can cancel it from inside. The lambda keeps a bare this pointer; that holds because the
    // timer sending the signal is a member and ends with the object.
    DialogCounter()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // A message box is a QDialog as well. It is left alone here for the MessageBoxAnswerer
            // that the tests run beside this counter.
            if (dialog && !qobject_cast<QMessageBox *>(dialog)) {
                ++m_count;
                dialog->reject();
            }
        });
        m_poll.start(5);
    }
    int count() const { return m_count; }

private:
    QTimer m_poll;
    int m_count = 0;
};

} // namespace

using SettingsTest::writeFile;

// Qt Test runs the private slots in the order they are declared, and calls a slot once per row of
// the slot of the same name ending in _data. The class has no fields, so nothing passes from one
// test to the next through it; windows and temporary folders are locals of the test that uses
// them.
class tst_SettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void goodTextsGiveTheirSettings_data();
    void goodTextsGiveTheirSettings();
    void damagedTextsNameTheirLine_data();
    void damagedTextsNameTheirLine();
    void writtenTextIsReadBackForEveryValue();
    void openingSetsListsAndJumpersAsTheUserWould();
    void savedFileOpensToTheSameWindow();
    void openingReachesPanelsAlreadyInTheirPopups();
    void freshPlanSavesWhatItsPopupsShow();
    void typedTextThatIsNoAddressIsNeitherSavedNorPrinted_data();
    void typedTextThatIsNoAddressIsNeitherSavedNorPrinted();
    void refusalSaysWhatIsWrongWithTheTypedText_data();
    void refusalSaysWhatIsWrongWithTheTypedText();
    void printingWithoutItsModuleGivesAnErrorBoxAndTheWindowGoesOn();
    void damagedFileTellsFileAndLineAndChangesNothing();
    void unreadableFilesAreRefusedWithTheirName();
    void onlyRegularFilesAreReadAndNothingWaits_data();
    void onlyRegularFilesAreReadAndNothingWaits();
    void failedSaveLeavesNoFileAndTellsWhy();
    void saveGoesIntoWhatTheNameStandsFor_data();
    void saveGoesIntoWhatTheNameStandsFor();
    void menuEntriesStandBeforeExitWithTheirKeys();
    void openEntryReadsTheFileChosenInItsDialog();
    void sharedListWordsAreTheWindowsListItems();
    void closingAsksOnlyForSettingsNoFileHolds_data();
    void closingAsksOnlyForSettingsNoFileHolds();
    void answerToTheCloseQuestionDecides_data();
    void answerToTheCloseQuestionDecides();
    void stopSignalEndsWithoutAsking();
};

void tst_SettingsFile::goodTextsGiveTheirSettings_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<CardSettings>("expected");

    QTest::newRow("plain") << kGood << benchSettings();
    // Beyond what its name lists, this row puts the names in another order, leaves out or doubles
    // the spaces around the values, writes the address as 02a0 and ends without a newline. The
    // result must still equal the settings of the plain text.
    QTest::newRow("crlf, bom, comments, blanks and case")
        << QByteArray("\xEF\xBB\xBF# made by hand\r\n\r\nVX8212-Settings=1\r\n  # note\r\n"
                      "POWER = DC-DC\r\nbase-address =  02a0  \r\nirq=10\r\n"
                      "dac-b-range=0-10v\r\ndac-a-range=0-5V\r\ninput-mode=Single-Ended\r\n"
                      "ad-range=0-10V")
        << benchSettings();
    // The power value has its # directly after the last letter, so a comment needs no space in
    // front of it.
    QTest::newRow("comments after the values")
        << replaced("2A0\n", "2A0   # A9, A7, A5\n").replace("= dc-dc\n", "= dc-dc# option\n")
        << benchSettings();
    CardSettings low = benchSettings();
    low.baseAddress = 0;
    low.irqItem = 0;
    low.adRangeItem = 3;
    // The range pattern includes the name ad-range because dac-b-range holds 0-10V too, and
    // replacing the bare value would change both lines.
    QTest::newRow("lowest address, interrupts off, low-resolution range")
        << replaced("2A0", "0")
               .replace("irq = 10", "irq = disabled")
               .replace("ad-range = 0-10V", "ad-range = 0-10V-low-res")
        << low;
    CardSettings high = benchSettings();
    high.baseAddress = 0x3E0;
    high.irqItem = 11;
    high.adRangeItem = 0;
    // 3E0 is 200 + 100 + 80 + 40 + 20 in hexadecimal: all five address bits A9 to A5 set. The
    // sign's two UTF-8 bytes stand in a literal of their own, since a hex escape takes every hex
    // digit that follows and would swallow the 5 of "5V".
    QTest::newRow("highest address, IRQ 15, plus-minus sign as the list writes it")
        << replaced("2A0", "3E0")
               .replace("irq = 10", "irq = 15")
               .replace("ad-range = 0-10V", "ad-range = \xC2\xB1"
                                            "5V")
        << high;
}

// The line and the message are only read when parsing fails, so that a broken row reports where
// and why and not just that it failed.
void tst_SettingsFile::goodTextsGiveTheirSettings()
{
    QFETCH(QByteArray, text);
    QFETCH(CardSettings, expected);
    int line = 0;
    QString error;
    const std::optional<CardSettings> parsed = parseSettingsText(text, line, error);
    if (!parsed)
        QFAIL(qPrintable(QString("line %1: %2").arg(line).arg(error)));
    QVERIFY(*parsed == expected);
}

// The column "says" holds a fragment that the message must contain, not the whole message, so
// wording around it can change without touching the rows.
void tst_SettingsFile::damagedTextsNameTheirLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");

    QTest::newRow("empty") << QByteArray() << 1 << "not a VX-8212 settings file";
    QTest::newRow("foreign text") << QByteArray("[Desktop Entry]\nName=x\n") << 1
                                  << "not a VX-8212 settings file";
    // The length is given because the text contains NUL bytes, at which a plain C string would
    // end. The 12 bytes are the 8 up to the last newline, the three written NULs and the literal's
    // own terminator.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 12) << 1 << "not text";
    QTest::newRow("newer format") << replaced("= 1\n", "= 2\n") << 1 << "format 2";
    QTest::newRow("format not a number") << replaced("= 1\n", "= one\n") << 1 << "\"one\"";
    QTest::newRow("address not hex") << replaced("2A0", "0x2A0") << 2 << "\"0x2A0\"";
    // Hexadecimal 100000000 is one more than the largest 32-bit number. Cut to 32 bits it would
    // become 0, an address the jumpers can set, so the row proves that the value is refused and
    // quoted in full.
    QTest::newRow("address beyond 32 bits")
        << replaced("2A0", "100000000") << 2
        << "the card's jumpers cannot set address 100000000: it must be a multiple of 20";
    QTest::newRow("address the jumpers cannot set") << replaced("2A0", "2A1") << 2 << "2A1";
    // 400 is a multiple of 20, so only the upper limit of 3E0 can refuse it, while 2A1 in the row
    // above is within the limit but no multiple.
    QTest::newRow("address above the jumpers") << replaced("2A0", "400") << 2 << "400";
    QTest::newRow("no such IRQ") << replaced("irq = 10", "irq = 8") << 3 << "3, 4, 5";
    QTest::newRow("empty value") << replaced("0-5V", "") << 4 << "0-10V or 0-5V";
    QTest::newRow("unknown name") << replaced("power", "voltage") << 8 << "\"voltage\"";
    QTest::newRow("line without =") << kGood + "power\n" << 9 << "\"power\"";
    QTest::newRow("given twice") << kGood + "irq = 5\n" << 9 << "first on line 3";
    // A missing name has no line of its own, so the last line of the text is reported: eight lines
    // less one gives 7.
    QTest::newRow("missing line") << replaced("input-mode = single-ended\n", "") << 7
                                  << "the file ends without an input-mode line";
    QTest::newRow("cut short") << kGood.left(kGood.indexOf("irq")) << 2
                               << "the file ends without an irq line";
    QTest::newRow("no address") << replaced("base-address = 2A0\n", "") << 7
                                << "the file ends without a base-address line";
    // The explicit length 5 keeps the NUL and the two letters behind it; without it the value
    // would end at "dc".
    QTest::newRow("NUL inside") << replaced("dc-dc", QByteArray("dc\0dc", 5)) << 8 << "not text";
}

// Checks three things for each row: no settings come back, the line is right, and the message
// contains the fragment. Lines count from 1, so a wrongLine still at 0 shows that the parser did
// not set it.
void tst_SettingsFile::damagedTextsNameTheirLine()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, says);
    int wrongLine = 0;
    QString error;
    QVERIFY(!parseSettingsText(text, wrongLine, error));
    QCOMPARE(wrongLine, line);
    QVERIFY2(error.contains(says), qPrintable(error));
}

// Round trip through settingsText and parseSettingsText. The addresses run from 0 to 3E0 in steps
// of 20 hexadecimal, which gives 32 of them, each with 12 combinations of list items: 384 texts in
// all.
void tst_SettingsFile::writtenTextIsReadBackForEveryValue()
{
    // Every item of every list and every settable address survives a write and a read.
    for (quint32 address = 0; address <= 0x3E0; address += 0x20) {
        for (int item = 0; item < 12; ++item) {
            CardSettings s;
            s.baseAddress = address;
            s.irqItem = item;
            // The shorter lists cycle while the IRQ item runs from 0 to 11. Item 7, for example,
            // gives DAC A item 1, DAC B item 0, input mode 1, A/D range 3 and power 1. The DAC
            // ranges always differ, so a mix-up of the two channels is noticed.
            s.dacARangeItem = item % 2;
            s.dacBRangeItem = (item + 1) % 2;
            s.inputModeItem = item / 6;
            s.adRangeItem = item % 4;
            s.powerItem = item % 3;
            int line = 0;
            QString error;
            const std::optional<CardSettings> parsed =
                parseSettingsText(settingsText(s), line, error);
            QVERIFY(parsed);
            QVERIFY(*parsed == s);
        }
    }
    // The text explains itself: each line comes with the values it takes.
    const QString text = QString::fromUtf8(settingsText(CardSettings()));
    // These lines come from a default-constructed CardSettings, which therefore stands for address
    // 300 and IRQ 5.
    QVERIFY(text.contains("# Interrupt line the card raises: disabled, 3, 4, 5"));
    QVERIFY(text.contains("\nirq = 5\n"));
    QVERIFY(text.contains("\nbase-address = 300\n"));
}

// Opens the good file and checks the window piece by piece: the address entry, the list texts and
// the single jumpers. The jumpers are checked apart from the lists because each could be set
// without the other.
void tst_SettingsFile::openingSetsListsAndJumpersAsTheUserWould()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("bench.vx8212");
    QVERIFY(writeFile(name, kGood));

    TMainForm window;
    SettingsTest::addFileMenu(window);
    auto *menu = window.findChild<SettingsFileMenu *>();
    QVERIFY(menu);
    QString failure;
    QVERIFY2(menu->openSettings(name, failure), qPrintable(failure));

    QCOMPARE(window.findChild<QLineEdit *>("BaseEdit")->text(), QString("2A0"));
    // 2A0: A9, A7 and A5 are 1 bits, so their jumpers are open.
    for (const char *open : {"BaseJumper9", "BaseJumper7", "BaseJumper5"})
        QVERIFY(!window.findChild<TTwoJumper *>(open)->Closed());
    for (const char *shut : {"BaseJumper8", "BaseJumper6"})
        QVERIFY(window.findChild<TTwoJumper *>(shut)->Closed());
    QCOMPARE(window.findChild<QComboBox *>("IRQCombo")->currentText(), QString("IRQ 10"));
    // Only the jumper of the chosen line may be closed; the loop also catches one left closed from
    // an earlier selection.
    for (TTwoJumper *j : window.IRQJumpers())
        QCOMPARE(j->Closed(), j->objectName() == "IRQJumper10");
    QCOMPARE(window.findChild<QComboBox *>("DACRangeBoxA")->currentText(), QString("DAC A: 0-5V"));
    QVERIFY(window.findChild<TTwoJumper *>("DARangeJumperAA")->Closed());
    QVERIFY(!window.findChild<TTwoJumper *>("DARangeJumperA5")->Closed());
    QVERIFY(window.findChild<TTwoJumper *>("DARangeJumperB5")->Closed());
    QCOMPARE(window.findChild<TThreeJumper *>("SeDiff2")->JumperState(), jsRight);
    QCOMPARE(window.findChild<QComboBox *>("ADRangeBox")->currentText(), QString("0-10V"));
    QCOMPARE(window.findChild<TThreeJumper *>("ADRangeJumperU1")->JumperState(), jsLeft);
    QCOMPARE(window.findChild<TThreeJumper *>("ADRangeJumperA1")->JumperState(), jsRight);
    QCOMPARE(window.findChild<QComboBox *>("ComboBox1")->currentText(), QString("DC/DC On Board"));
    QCOMPARE(window.findChild<TThreeJumper *>("powerJumper2")->JumperState(), jsOpen);
    // Reads the settings back out of the window, the same way round as a save needs them, so
    // applying and reading are shown to agree.
    QVERIFY(window.settingsShown() == benchSettings());
    // Opening also makes the menu remember the folder of the file.
    QCOMPARE(menu->lastFolder(), dir.path());
}

// Settings reach the first window both by applySettings and by clicks on its jumpers, go through a
// file, and must give a second window the same state. Comparing the windows rather than the
// settings also covers how the jumpers are drawn.
void tst_SettingsFile::savedFileOpensToTheSameWindow()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("round.vx8212");
    TMainForm first;
    SettingsTest::addFileMenu(first);
    first.applySettings(benchSettings());
    // The user then clicks jumpers: IRQ 4, external power, A/D range by its jumper.
    first.findChild<TTwoJumper *>("IRQJumper4")->Click();
    first.findChild<TThreeJumper *>("powerJumper1")->Click(); // DC/DC -> bus
    first.findChild<TThreeJumper *>("powerJumper1")->Click(); // bus -> external
    // Here the range is changed on a jumper and not in its list, so the save depends on the list
    // following the jumper.
    first.findChild<TThreeJumper *>("ADRangeJumperA0")->Click();
    QString failure;
    QVERIFY2(first.findChild<SettingsFileMenu *>()->saveSettings(name, failure),
             qPrintable(failure));

    TMainForm second;
    SettingsTest::addFileMenu(second);
    QVERIFY2(second.findChild<SettingsFileMenu *>()->openSettings(name, failure),
             qPrintable(failure));
    QCOMPARE(windowState(second), windowState(first));
    QCOMPARE(second.findChild<QComboBox *>("ComboBox1")->currentText(), QString("External Power"));
}

// Once a popup is open, its panel belongs to another top-level widget. Applying settings must
// still reach the jumpers there, which a search limited to the window's own panels would miss.
void tst_SettingsFile::openingReachesPanelsAlreadyInTheirPopups()
{
    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The IRQ popup takes the IRQ panel out of the window; its entry on the panel selects IRQ 5.
    const auto irqEntry = [&window]() -> QAction * {
        for (QAction *action : window.findChildren<QAction *>()) {
            if (action->text() == QLatin1String("&IRQ"))
                return action;
        }
        return nullptr;
    };
    // Waits by polling, since the entry does not exist until the painting has taken place; a
    // single check right after the window shows could come too early.
    QTRY_VERIFY(irqEntry()); // the circles list themselves in the menu when first painted
    irqEntry()->trigger();
    auto *irqJumper10 = window.findChild<TTwoJumper *>("IRQJumper10");
    // The jumper's window() changes when its panel is moved into the popup, which proves the move
    // took place. Without this check the rest could pass on a panel still in the main window.
    QTRY_VERIFY(irqJumper10->window() != &window && irqJumper10->isVisible());

    window.applySettings(benchSettings());
    QVERIFY(irqJumper10->Closed());
    QCOMPARE(window.findChild<QComboBox *>("IRQCombo")->currentText(), QString("IRQ 10"));
    QVERIFY(window.settingsShown() == benchSettings());
}

void tst_SettingsFile::freshPlanSavesWhatItsPopupsShow()
{
    // At start no list has a selection and the DAC jumpers are drawn at 0-5 V; each popup starts
    // its list on the value it shows: 300, IRQ 5, both DACs 0-10 V, differential, +-5 V, bus.
    QTemporaryDir dir;
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    const QString fresh = dir.filePath("fresh.vx8212");
    QString failure;
    QVERIFY2(menu->saveSettings(fresh, failure), qPrintable(failure));
    const QByteArray saved = SettingsTest::readFile(fresh);
    // The newline in front of each name makes the match start at the beginning of a line, and the
    // one behind it makes the value complete, so 0-10V cannot match 0-10V-low-res.
    for (const char *line : {"\nbase-address = 300\n", "\nirq = 5\n", "\ndac-a-range = 0-10V\n",
                             "\ndac-b-range = 0-10V\n", "\ninput-mode = differential\n",
                             "\nad-range = +-5V\n", "\npower = bus\n"})
        QVERIFY2(saved.contains(line), line);
    QCOMPARE(saved, settingsText(jumpermodel::settingsAtStart()));

    // Looking at every popup chooses nothing: the same file, byte for byte.
    QVERIFY(SettingsTest::pointAtEveryCircle(window));
    // Selecting item 0 in this list is the visible sign that the popups were opened. The wait
    // keeps the second save from running before that has happened.
    QTRY_COMPARE(window.findChild<QComboBox *>("DACRangeBoxA")->currentIndex(), 0);
    const QString looked = dir.filePath("looked.vx8212");
    QVERIFY2(menu->saveSettings(looked, failure), qPrintable(failure));
    QCOMPARE(SettingsTest::readFile(looked), saved);

    // The drawing at start stays as the window's layout gives it.
    TMainForm other;
    // A fresh window draws DAC A at 0-5 V, yet settingsShown() gives the starting settings, where
    // the range is 0-10 V. The drawing and the settings differ on purpose until a popup has been
    // opened.
    QVERIFY(other.findChild<TTwoJumper *>("DARangeJumperAA")->Closed());
    QVERIFY(!other.findChild<TTwoJumper *>("DARangeJumperA5")->Closed());
    QVERIFY(other.settingsShown() == jumpermodel::settingsAtStart());
}

void tst_SettingsFile::typedTextThatIsNoAddressIsNeitherSavedNorPrinted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry"); // a File menu entry, or the save or export of a named file
    // Three texts times five ways to save, export or print give 15 rows, each named after its text
    // and entry.
    for (const char *typed : {"0x300", "-20", "hello"}) {
        for (const char *entry :
             {"SaveSettingsAs1", "ExportJumperSheet1", "PrintJumperSheet1", "save", "export"})
            QTest::addRow("%s, %s", typed, entry) << QString(typed) << QString(entry);
    }
}

// A good file already lies in the folder and is also the target of the direct save and export. A
// write despite the refusal would show as changed content, and a stray or temporary file would
// show in the folder listing.
void tst_SettingsFile::typedTextThatIsNoAddressIsNeitherSavedNorPrinted()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    QTemporaryDir dir;
    const QString earlier = dir.filePath("earlier.vx8212");
    QVERIFY(writeFile(earlier, kGood));
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    window.findChild<QLineEdit *>("BaseEdit")->setText(typed);

    // Any file or print dialog that opens is cancelled and counted: none should.
    DialogCounter dialogs;
    MessageBoxAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    // A save or export of a named file gives the message to its caller; an entry shows it.
    QString text;
    // Both paths end with the message in text, so the checks after the branch serve all five
    // entries. The direct calls must not open a box of their own, or the caller's report would be
    // a second one.
    if (entry == "save" || entry == "export") {
        const bool done = entry == "save" ? menu->saveSettings(earlier, text)
                                          : menu->exportJumperSheet(earlier, text);
        QVERIFY(!done);
        QVERIFY(answerer.seen().isEmpty());
    } else {
        window.findChild<QAction *>(entry)->trigger();
        QTRY_COMPARE(answerer.seen().size(), 1);
        text = answerer.seen().first().text;
    }
    QCOMPARE(dialogs.count(), 0);
    QVERIFY2(text.contains('"' + typed + '"') && text.contains("a hexadecimal address such as 300"),
             qPrintable(text));
    QCOMPARE(SettingsTest::readFile(earlier), kGood);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"earlier.vx8212"});

    // The entry keeps its colour rule, and an address typed again is saved.
    window.findChild<QLineEdit *>("BaseEdit")->setText("2a0");
    QString failure;
    QVERIFY2(menu->saveSettings(earlier, failure), qPrintable(failure));
    QVERIFY(SettingsTest::readFile(earlier).contains("\nbase-address = 2A0\n"));
}

void tst_SettingsFile::refusalSaysWhatIsWrongWithTheTypedText_data()
{
    QTest::addColumn<bool>("emptiedFirst"); // the text erased with Backspace before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // what the entry then holds
    QTest::addColumn<QString>("says");
    // Nine F digits are 36 bits, more than the 32 of FFFFFFFF. The text is proper hexadecimal, so
    // the message speaks of size and not of wrong characters.
    QTest::newRow("too large") << false << "FFFFFFFFF"
                               << "FFFFFFFFF"
                               << "The base address \"FFFFFFFFF\" is too large: a hexadecimal "
                                  "address goes up to FFFFFFFF. Type one such as 300.";
    QTest::newRow("after the 0 of an emptied entry")
        << true << "hello"
        << "0hello"
        << "The base address \"0hello\" is not a hexadecimal address: the entry put \"0\" back "
           "when it was emptied, and \"hello\" was typed after it. Type a hexadecimal address "
           "such as 300.";
    // The leading 0 comes from the emptied entry here as well, but the number is hexadecimal and
    // only too large. The size is therefore told, without the explanation about the 0 that the row
    // above expects.
    QTest::newRow("too large after the 0")
        << true << "FFFFFFFFF"
        << "0FFFFFFFFF"
        << "The base address \"0FFFFFFFFF\" is too large: a hexadecimal address goes up to "
           "FFFFFFFF. Type one such as 300.";
    QTest::newRow("typed over the whole text")
        << false << "x1"
        << "x1"
        << "The base address \"x1\" is not a hexadecimal address: type a hexadecimal address "
           "such as 300.";
}

// The refusal names the text as the entry shows it, and why it is no address.
void tst_SettingsFile::refusalSaysWhatIsWrongWithTheTypedText()
{
    QFETCH(bool, emptiedFirst);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, says);
    QTemporaryDir dir;
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *edit = window.findChild<QLineEdit *>("BaseEdit");
    edit->setFocus();
    // Real key clicks are needed, since the refusal depends on what the entry does while it is
    // being emptied. Three Backspaces remove the three digits of 300.
    if (emptiedFirst) { // "300" erased: the entry puts "0" back, and the typing follows it
        QTest::keyClick(edit, Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("0"));
        QTest::keyClicks(edit, typed);
    } else {
        // The "0" put back once, then every character typed over it.
        edit->clear();
        // With the whole text selected the first key replaces the "0"; otherwise x1 would end up
        // as 0x1 and the row would test another case.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }
    // Confirms the starting point before the messages are compared, so a change in how the entry
    // behaves is not mistaken for a wrong message.
    QCOMPARE(edit->text(), shown);

    MessageBoxAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    QString failure;
    QVERIFY(!menu->saveSettings(dir.filePath("refused.vx8212"), failure));
    QCOMPARE(failure, says);
    QVERIFY(answerer.seen().isEmpty());
    // Save Settings As shows the same message, before any file dialog opens.
    DialogCounter dialogs;
    window.findChild<QAction *>("SaveSettingsAs1")->trigger();
    QTRY_COMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().text, says);
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(!QFile::exists(dir.filePath("refused.vx8212")));
}

// This test program has the printing neither linked in nor in a module beside it, as an
// installation that lost the module.
void tst_SettingsFile::printingWithoutItsModuleGivesAnErrorBoxAndTheWindowGoesOn()
{
    // The test holds only while no module lies at this path. If the build puts one there, the next
    // check stops the test and names the file.
    const QString module = sheetprinting::modulePath();
    QVERIFY2(!QFile::exists(module), qPrintable(module));
    QTemporaryDir dir;
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    DialogCounter dialogs; // the print dialog must not open
    MessageBoxAnswerer answerer;
    for (int attempt = 1; attempt <= 2; ++attempt) { // each print tries the module again
        // One answer is prepared for each box expected, ahead of the trigger that opens it.
        answerer.answer(QMessageBox::Ok);
        window.findChild<QAction *>("PrintJumperSheet1")->trigger();
        QTRY_COMPARE(answerer.seen().size(), attempt);
        const MessageBoxAnswerer::Box &box = answerer.seen().last();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.contains("cannot be printed") &&
                     box.text.contains(QDir::toNativeSeparators(module)),
                 qPrintable(box.text));
        // The first box must be gone before the next round, or the second print would start
        // underneath it.
        QTRY_COMPARE(answerer.openBoxes(), 0);
    }
    QCOMPARE(dialogs.count(), 0);

    // The window goes on: its settings are saved and their sheet exported as before.
    window.findChild<QLineEdit *>("BaseEdit")->setText("2a0");
    const QString saved = dir.filePath("saved.vx8212");
    QString failure;
    QVERIFY2(menu->saveSettings(saved, failure), qPrintable(failure));
    QVERIFY(SettingsTest::readFile(saved).contains("\nbase-address = 2A0\n"));
    QVERIFY2(menu->exportJumperSheet(dir.filePath("sheet.pdf"), failure), qPrintable(failure));
}

void tst_SettingsFile::damagedFileTellsFileAndLineAndChangesNothing()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("damaged.vx8212");
    // Good lines first: nothing of them may reach the window when a later line is bad.
    QVERIFY(writeFile(name, replaced("power = dc-dc", "power = solar")));

    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList before = windowState(window);
    MessageBoxAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    // Started as installed: the box is titled with that name.
    windowhelpers::setMessageBoxTitle(QStringLiteral("vx8212-settings"));
    const bool chosen =
        SettingsTest::triggerAndChooseFile(window.findChild<QAction *>("OpenSettings1"), name);
    // The title is shared by the whole program, so it is put back before the next check: a failing
    // QVERIFY returns at once and would leave it set for the tests that follow.
    windowhelpers::setMessageBoxTitle(QString());
    QVERIFY(chosen);
    QTRY_COMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().caption, QStringLiteral("vx8212-settings"));
    const QString text = answerer.seen().first().text;
    QVERIFY2(text.contains(QDir::toNativeSeparators(name)) && text.contains("line 8") &&
                 text.contains("\"solar\""),
             qPrintable(text));
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Warning);
    QCOMPARE(windowState(window), before);
}

void tst_SettingsFile::unreadableFilesAreRefusedWithTheirName()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.vx8212");
    const QString big = dir.filePath("big.vx8212");
    // The filler makes the file longer than the limit by the whole length of kGood. It is one long
    // # comment after good lines, so the size is the only reason to refuse the file.
    QVERIFY(writeFile(big, kGood + QByteArray(kMaxSettingsFileSize, '#')));

    const QStringList names{missing, big, dir.path()};
    for (const QString &name : names) {
        QString message;
        QVERIFY2(!readSettingsFile(name, message), qPrintable(name));
        QVERIFY(message.contains(QDir::toNativeSeparators(name)));
    }
}

// A kind that starts with a slash is itself the path of a device; the other kinds are built in the
// temporary folder.
void tst_SettingsFile::onlyRegularFilesAreReadAndNothingWaits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("FIFO nobody writes to") << "fifo"
                                           << "it is a named pipe (FIFO)";
    QTest::newRow("link to a FIFO") << "link"
                                    << "it is a named pipe (FIFO)";
    QTest::newRow("empty device") << "/dev/null"
                                  << "it is a device";
    QTest::newRow("endless device") << "/dev/zero"
                                    << "it is a device";
    QTest::newRow("socket") << "socket"
                            << "it is a socket";
    QTest::newRow("folder") << "folder"
                            << "it is a folder";
}

// A plain open of a FIFO without a writer blocks, and /dev/zero has no end, so a reader that does
// not look at the kind of file first would hang this test instead of failing it.
void tst_SettingsFile::onlyRegularFilesAreReadAndNothingWaits()
{
    QFETCH(QString, kind);
    QFETCH(QString, told);
    QTemporaryDir dir;
    QString name = kind.startsWith('/') ? kind : dir.filePath(kind);
    int socketFd = -1;
    // A failing check returns from the middle of the test, so closing the socket is left to a
    // guard. It captures the descriptor by reference because the socket is opened later; -1 means
    // there is none to close.
    const auto closeSocket = qScopeGuard([&socketFd] {
        if (socketFd >= 0)
            ::close(socketFd);
    });
    if (kind == "fifo" || kind == "link") {
        // The "link" row needs the FIFO too, as the target of its link, and then reads through the
        // link's name.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
        if (kind == "link")
            QVERIFY(QFile::link(dir.filePath("fifo"), name));
    } else if (kind == "socket") {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        // Strictly less leaves room for the NUL at the end of the path. The copy leaves it out,
        // and the zeroed structure supplies it.
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        // Binding is what creates the socket's entry in the folder; no listening or connection is
        // needed.
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(kind));
    }

    QString message;
    QVERIFY(!readSettingsFile(name, message));
    QVERIFY2(message.contains('"' + name + '"') && message.contains(told), qPrintable(message));

    // File > Open tells the same and leaves the window as it was.
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    const QStringList before = windowState(window);
    MessageBoxAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    QString failure;
    // The window is asked for the same file and must return the very message of readSettingsFile,
    // open no box and keep its state.
    QVERIFY(!menu->openSettings(name, failure));
    QCOMPARE(failure, message);
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(windowState(window), before);
}

// Covers both ends of writeSettingsFile: a folder that does not exist gives a message with the
// name and creates nothing, and a save over an existing file leaves exactly the new text.
void tst_SettingsFile::failedSaveLeavesNoFileAndTellsWhy()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("no-such-folder/x.vx8212");
    QString message;
    QVERIFY(!writeSettingsFile(name, CardSettings(), message));
    QVERIFY(message.contains(QDir::toNativeSeparators(name)));
    QVERIFY(!QFileInfo::exists(name));

    // A save over an existing file replaces it whole, leaving no temporary file behind.
    const QString kept = dir.filePath("kept.vx8212");
    QVERIFY(writeFile(kept, "old"));
    QString error;
    QVERIFY2(writeSettingsFile(kept, benchSettings(), error), qPrintable(error));
    QCOMPARE(error, QString());
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), settingsText(benchSettings()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.vx8212"});
}

// The rows with an empty "says" must succeed, the others must fail with that fragment in the
// message. /dev/full can be opened but refuses each write for lack of space, so its error comes
// from writing and not from opening.
void tst_SettingsFile::saveGoesIntoWhatTheNameStandsFor_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("says"); // empty when the save succeeds

    QTest::newRow("FIFO with a reader") << "fifo"
                                        << "";
    QTest::newRow("FIFO nobody reads: told at once") << "fifo without reader"
                                                     << "no program reads from it";
    QTest::newRow("link to an older file") << "link"
                                           << "";
    QTest::newRow("full device") << "/dev/full"
                                 << "/dev/full";
}

// Saves to a name that may be a FIFO, a link or a device, and compares what the name stands for
// before and after. A save that wrote a temporary file and renamed it over the name would destroy
// the FIFO or the link.
void tst_SettingsFile::saveGoesIntoWhatTheNameStandsFor()
{
    QFETCH(QString, setup);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QString name = dir.filePath("bench.vx8212");
    int reader = -1;
    if (setup.startsWith("fifo")) {
        QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
        // Opened without blocking, the reading end returns at once although nobody writes yet. It
        // stays open during the save, so the writer finds a reader and the text waits in the pipe
        // until it is read below.
        if (setup == "fifo")
            reader = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK);
    } else if (setup == "link") {
        QVERIFY(writeFile(dir.filePath("real.vx8212"), "an older file"));
        // The relative target is resolved from the folder of the link, which is where real.vx8212
        // lies.
        QVERIFY(QFile::link("real.vx8212", name));
    } else {
        name = setup;
    }
    struct stat before = {};
    // lstat describes the link itself and not the file behind it, so a link replaced by a regular
    // file is noticed.
    QVERIFY(::lstat(QFile::encodeName(name).constData(), &before) == 0);

    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.applySettings(benchSettings());
    MessageBoxAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    QString failure;
    const bool saved = window.findChild<SettingsFileMenu *>()->saveSettings(name, failure);

    QCOMPARE(saved, says.isEmpty());
    QVERIFY(answerer.seen().isEmpty());
    if (says.isEmpty())
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    else
        QVERIFY2(failure.contains(says), qPrintable(failure));
    // The name is what it was: the same kind of thing, never renamed over.
    struct stat after = {};
    QVERIFY(::lstat(QFile::encodeName(name).constData(), &after) == 0);
    // The kind alone would not show a link replaced by a new link; the inode number compared next
    // does.
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(after.st_ino, before.st_ino);
    if (reader >= 0) {
        QByteArray got(4096, '\0');
        // A failed read gives -1, which becomes length 0 here, so the comparison fails on an empty
        // text instead of on 4096 zero bytes. The reader is closed before that comparison, since a
        // failing one returns.
        got.truncate(std::max<ssize_t>(0, ::read(reader, got.data(), got.size())));
        ::close(reader);
        QCOMPARE(got, settingsText(benchSettings()));
    }
    if (setup == "link")
        QCOMPARE(SettingsTest::readFile(dir.filePath("real.vx8212")),
                 settingsText(benchSettings()));
}

void tst_SettingsFile::menuEntriesStandBeforeExitWithTheirKeys()
{
    TMainForm window;
    SettingsTest::addFileMenu(window);
    QMenu *file = SettingsTest::fileMenu(window);
    QVERIFY(file);
    QStringList entries;
    for (QAction *action : file->actions())
        entries << (action->isSeparator() ? QString("-") : action->text());
    QCOMPARE(entries.first(), QString("&Open Settings..."));
    QCOMPARE(entries.last(), QString("&Exit"));
    // indexOf gives -1 for an entry that is missing and 0 for the first, so this demands that the
    // entry exists and comes after Open Settings.
    QVERIFY(entries.indexOf("&Save Settings As...") > 0);
    QCOMPARE(window.findChild<QAction *>("OpenSettings1")->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(window.findChild<QAction *>("SaveSettingsAs1")->shortcut(), QKeySequence("Ctrl+S"));
}

void tst_SettingsFile::openEntryReadsTheFileChosenInItsDialog()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("chosen.vx8212");
    QVERIFY(writeFile(name, kGood));
    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The user picks the file in the dialog, as the menu entry shows it.
    QVERIFY(SettingsTest::triggerAndChooseFile(window.findChild<QAction *>("OpenSettings1"), name));
    QVERIFY(window.settingsShown() == benchSettings());
}

// The sample program's check tells values in these words, so they must be the window's own.
void tst_SettingsFile::sharedListWordsAreTheWindowsListItems()
{
    TMainForm window;
    SettingsTest::addFileMenu(window);
    // A list that is not found gives no items, so the comparison fails and shows the difference
    // rather than using a null pointer.
    const auto items = [&window](const char *name) {
        QStringList texts;
        const auto *box = window.findChild<QComboBox *>(name);
        for (int i = 0; box && i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    QCOMPARE(listitems::irq(), items("IRQCombo"));
    QCOMPARE(listitems::dacARange(), items("DACRangeBoxA"));
    QCOMPARE(listitems::dacBRange(), items("DACRangeBoxB"));
    QCOMPARE(listitems::inputMode(), items("SEDiffBox"));
    QCOMPARE(listitems::adRange(), items("ADRangeBox"));
    QCOMPARE(listitems::power(), items("ComboBox1"));
}

namespace {
// Answers every file dialog that opens: the name typed and Save pressed, or Cancel for none.
class FileDialogAnswerer
{
public:
    // Works like DialogCounter from inside the dialog's own event loop, but only on file dialogs.
    // The name is copied into the lambda because the caller may pass a temporary.
    explicit FileDialogAnswerer(const QString &name)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, name] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++m_count;
            // fileNameEdit is the name field of Qt's own file dialog. Where it cannot be found the
            // dialog is cancelled, so the test fails in its checks and does not hang.
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (name.isEmpty() || !field) {
                dialog->reject();
                return;
            }
            field->setText(name);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog still handles the typed name itself.
            static_cast<QDialog *>(dialog)->accept();
        });
        m_poll.start(5);
    }
    int count() const { return m_count; }

private:
    QTimer m_poll;
    int m_count = 0;
};
} // namespace

// The word in "how" steers the test by its parts: a beginning "changed" types another address, and
// "opened" anywhere in it opens the bench file afterwards.
void tst_SettingsFile::closingAsksOnlyForSettingsNoFileHolds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("asks");
    QTest::newRow("fresh window") << "fresh" << false;
    QTest::newRow("every popup looked at") << "looked" << false;
    QTest::newRow("a value changed") << "changed" << true;
    QTest::newRow("changed and changed back") << "changed back" << false;
    QTest::newRow("changed, then saved") << "saved" << false;
    QTest::newRow("a file opened") << "opened" << false;
    QTest::newRow("a file opened, then changed") << "opened, changed" << true;
    QTest::newRow("changed, then the file of the start opened") << "changed, opened" << false;
}

// "Changed" is what a save would write against what the last open or save wrote, or what the
// window started with: only then is something lost by closing.
void tst_SettingsFile::closingAsksOnlyForSettingsNoFileHolds()
{
    QFETCH(QString, how);
    QFETCH(bool, asks);
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.vx8212");
    QVERIFY(writeFile(file, kGood));
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    window.show();
    auto *edit = window.findChild<QLineEdit *>("BaseEdit");
    if (how == "looked")
        QVERIFY(SettingsTest::pointAtEveryCircle(window));
    if (how.startsWith("changed"))
        edit->setText("2C0");
    // 300 is the address the window starts with, so the settings equal the starting ones again.
    // The comparison is by value, and having been edited does not count.
    if (how == "changed back")
        edit->setText("300");
    QString failure;
    if (how == "saved")
        QVERIFY2(menu->saveSettings(dir.filePath("saved.vx8212"), failure), qPrintable(failure));
    if (how.contains("opened"))
        QVERIFY2(menu->openSettings(file, failure), qPrintable(failure));
    // Item 3 is IRQ 5 while the opened file holds IRQ 10, so the window now differs from the file.
    if (how == "opened, changed")
        window.findChild<QComboBox *>("IRQCombo")->setCurrentIndex(3);
    if (how == "opened, changed") // as the user picks it: the jumpers follow
        window.IRQComboChange(nullptr);
    QCOMPARE(menu->holdsUnsavedSettings(), asks);

    MessageBoxAnswerer answerer;
    // Prepared for the rows that expect no question too: an unexpected box is then closed and
    // counted, and does not block the test.
    answerer.answer(QMessageBox::Cancel);
    window.findChild<QAction *>("Exit2")->trigger();
    QCOMPARE(answerer.seen().size(), asks ? 1 : 0);
    QCOMPARE(window.isVisible(), asks); // cancelled, the window stays
    if (asks) {
        const MessageBoxAnswerer::Box &box = answerer.seen().first();
        QCOMPARE(box.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(box.defaultButton, QMessageBox::Save);
    }
}

void tst_SettingsFile::answerToTheCloseQuestionDecides_data()
{
    QTest::addColumn<QString>("closedBy");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("chosen"); // the name typed into the Save dialog, empty to cancel
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    // The answers are kept as int to fit the column, and turned back into a StandardButton in the
    // test. Escape is a flag of the same enumeration and not a button of the box, so the Esc row
    // fits the column as well.
    const int save = QMessageBox::Save;
    QTest::newRow("discard") << "close box" << int(QMessageBox::Discard) << "" << true << false;
    QTest::newRow("cancel") << "close box" << int(QMessageBox::Cancel) << "" << false << false;
    QTest::newRow("Esc") << "Exit" << int(QMessageBox::Escape) << "" << false << false;
    QTest::newRow("save to a file chosen") << "Exit" << save << "kept.vx8212" << true << true;
    QTest::newRow("save, its dialog cancelled") << "close box" << save << "" << false << false;
    QTest::newRow("save that fails") << "Exit" << save << "missing/kept.vx8212" << false << false;
}

// Changes the address so that closing has something to ask about, closes the window in one of two
// ways and follows the answer. The window may go only after Discard or a save that succeeded; a
// cancelled dialog or a failed save keeps it open with its settings still unsaved.
void tst_SettingsFile::answerToTheCloseQuestionDecides()
{
    QFETCH(QString, closedBy);
    QFETCH(int, answer);
    QFETCH(QString, chosen);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QLineEdit *>("BaseEdit")->setText("2C0");

    MessageBoxAnswerer answerer;
    answerer.answer(QMessageBox::StandardButton(answer));
    answerer.answer(QMessageBox::Ok); // the box of a save that failed
    // An empty name has to stay empty, since joined to the folder it would become a path and the
    // dialog would be accepted instead of cancelled.
    FileDialogAnswerer dialogs(chosen.isEmpty() ? QString() : dir.filePath(chosen));
    // The two ways take different routes to the same question. windowHandle() exists only once the
    // window has been shown, which is why the test waits for it first.
    if (closedBy == "Exit")
        window.findChild<QAction *>("Exit2")->trigger();
    else // what the window manager's close box asks for
        window.windowHandle()->close();
    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(dialogs.count(), answer == QMessageBox::Save ? 1 : 0);
    // The save into the missing folder gives two boxes, the question and then the error; the other
    // rows give the question alone.
    QCOMPARE(answerer.seen().size(), chosen.startsWith("missing") ? 2 : 1);
    const QByteArray kept = SettingsTest::readFile(dir.filePath("kept.vx8212"));
    QCOMPARE(kept.contains("\nbase-address = 2C0\n"), saved);
    // After Discard the window is gone but its settings still count as unsaved: discarding closes
    // without marking them as saved.
    QCOMPARE(menu->holdsUnsavedSettings(), !saved);
}

// As the program runs its window: the stop signals end the event loop, and the window with its
// changed settings goes without a question.
void tst_SettingsFile::stopSignalEndsWithoutAsking()
{
    TMainForm window;
    SettingsFileMenu *menu = SettingsTest::addFileMenu(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QLineEdit *>("BaseEdit")->setText("2C0");
    QVERIFY(menu->holdsUnsavedSettings());
    // The handler must be in place before the signal is raised; by default SIGTERM would end the
    // whole test program.
    QVERIFY(startup::quitOnTerminationSignals());
    MessageBoxAnswerer answerer; // a question would be left open, and the loop with it
    // A timer of 0 ms fires once the loop runs, so the signal arrives while the loop is active and
    // not before it starts.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // A loop that the signal fails to end is ended by this timer with status 7.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(7); });
    // Status 0 means the signal ended the loop, since the timer above would have given 7.
    QCOMPARE(startup::runEventLoop(), 0);
    QCOMPARE(answerer.seen().size(), 0);
}

// Supplies main() with an application object, which the windows need. The moc output is included
// after it because a class with Q_OBJECT that is declared in a source file has its generated code
// compiled in that same file.
QTEST_MAIN(tst_SettingsFile)
#include "tst_settingsfile.moc"
