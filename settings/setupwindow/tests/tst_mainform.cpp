/*
 * Drives the card setup window with simulated clicks, keys, pastes and focus moves, and checks
 * that its lists, its address entry and its drawn jumpers keep telling the same story. A new form
 * is built and activated for each test or data row and destroyed afterwards, so tests share no
 * form state. Helpers look controls up by object name, even after a panel has moved to another
 * window, and read the address back from the jumper drawing. Panels start hidden and a hidden
 * control cannot take focus, so a test shows its panel, or holds it in a window, before working on
 * it. The later tests compare stacking, tab order and screen reader texts with what is drawn.
 */
#include "boardview/tpopupform.h"
#include "cardsettings.h"
#include "exactclass.h"
#include "jumpers/tthreejumper.h"
#include "jumpers/ttwojumper.h"
#include "optionpanel/tradiopanel.h"
#include "settingstestsupport.h"
#include "tmainform.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QtTest>

using namespace SetupCtrls;
using SettingsTest::pick;

// Qt Test runs each private slot as a test, apart from init and cleanup, which it calls around
// each test or data row. A slot whose name ends in _data supplies the rows for the slot of the
// same name without that ending, so the two must be renamed together. Column names and types must
// also agree with the QFETCH lines of the partner.
class tst_MainForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowHasItsCaptionMenuAndHiddenPanels();
    void loadedStateIsTheLayoutsInitialState();
    void labelsWithoutAStoredSizeFitTheirText_data();
    void labelsWithoutAStoredSizeFitTheirText();
    void typedAddressDrawsTheSettableAddress_data();
    void typedAddressDrawsTheSettableAddress();
    void invalidAddressOnlyChangesTheEditColour_data();
    void invalidAddressOnlyChangesTheEditColour();
    void emptiedAddressBecomesZero();
    void baseJumperClickRewritesTheAddress();
    void irqListAndJumpersFollowEachOther();
    void enteringAPanelStartsOnlyAListWithoutSelection_data();
    void enteringAPanelStartsOnlyAListWithoutSelection();
    void eachDacListStartsOnItsOwn();
    void dacJumperClickSelectsItsRangeAndRedrawsBoth();
    void inputModeJumpersMoveTogether();
    void adRangeClicksNeverLeaveBothPairsLeft_data();
    void adRangeClicksNeverLeaveBothPairsLeft();
    void powerJumperClicksCycleTheSources();
    void typingAPowerSourceSelectsItOrLeavesTheJumpers();
    void everyEditAndListTakesClicksAnywhereOnIt();
    void clickOnTheAddressBesideItsFeedbackReachesTheEdit();
    void suggestedAddressShowsWholeRightOfTheEntry_data();
    void suggestedAddressShowsWholeRightOfTheEntry();
    void labelBuiltLaterLiesBeneathTheBoardImage();
    void tabWalksEachPanelsJumpersReadOutByMeaning_data();
    void tabWalksEachPanelsJumpersReadOutByMeaning();
    void spaceOnABaseJumperRewritesTheAddress();
    void threePinJumpersAreSpokenWhereTheirCapsAreDrawn_data();
    void threePinJumpersAreSpokenWhereTheirCapsAreDrawn();
    void valuesAndDrawingsWithoutWordsAreNamedForScreenReaders();

private:
    // Callers use the result without a null check, because a missing name ends the whole run
    // through qFatal. The name must belong to a child of type T; a child with the right name but
    // another type is not found.
    template <typename T> T *find(const char *name) const
    {
        T *w = m_form->findChild<T *>(QLatin1String(name));
        // A panel may have moved into a window of its own, as its popup takes it.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // The form is searched first, and other top-level windows only while nothing has been
            // found. findChild looks at descendants only, so a top-level window is not matched by
            // its own name.
            if (!w)
                w = top->findChild<T *>(QLatin1String(name));
        }
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    TTwoJumper *two(const char *name) const { return find<TTwoJumper>(name); }
    TThreeJumper *three(const char *name) const { return find<TThreeJumper>(name); }
    QComboBox *combo(const char *name) const { return find<QComboBox>(name); }
    void showPanel(const char *name);
    void holdInWindow(QWidget &host, const char *panel);
    void pasteAddress(const QString &text);
    void enterFromOutside(QWidget *control);
    int itemDrawnFor(const QByteArray &list) const;
    quint32 baseJumperBits() const;
    QString feedback() const { return find<QLabel>("BaseLabelFeedback")->text(); }
    // The standard edit background of the desktop scheme, as an edit shows it untouched.
    static QColor editBackground() { return QLineEdit().palette().color(QPalette::Base); }

    // Owns the form of the current test. Popups created with the form as parent go with it, while
    // a panel moved into a test's local host window is deleted with that host, before cleanup
    // runs.
    std::unique_ptr<TMainForm> m_form;
};

void tst_MainForm::init()
{
    // Each data row starts from the loaded state again, with the lists at index -1 and the address
    // at 300, so rows can run alone or in any order.
    m_form = std::make_unique<TMainForm>();
    m_form->show();
    m_form->activateWindow();
    // Focus tests need an active window, because hasFocus stays false in an inactive one. When
    // this check fails, Qt Test does not run the test function for that row.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void tst_MainForm::cleanup()
{
    m_form.reset();
}

void tst_MainForm::showPanel(const char *name)
{
    // Several panels can be shown at once. Tests rely on this to keep BaseEdit focusable while
    // they work in another panel.
    find<TRadioPanel>(name)->show();
}

// Moves the panel into a window of its own, active, as its popup holds it.
void tst_MainForm::holdInWindow(QWidget &host, const char *name)
{
    auto *panel = find<TRadioPanel>(name);
    // setParent hides the panel, even one that was visible, so show has to come after it. From
    // here the host owns the panel and must live as long as the test uses it.
    panel->setParent(&host);
    panel->move(0, 0);
    panel->show();
    // The host gets exactly the panel's size, so a position in the panel is the same position in
    // the host.
    host.resize(panel->size());
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
}

// Replaces the whole entry in one edit, as pasting over a selection does.
void tst_MainForm::pasteAddress(const QString &text)
{
    // Typing 301 would pass through 3 and 30, each a change of its own. A paste takes the edit
    // from its old text straight to the new one, and it can hold characters or lengths that are
    // awkward to type.
    auto *edit = find<QLineEdit>("BaseEdit");
    showPanel("BasePanel");
    edit->setFocus();
    // The clipboard must be filled before the keys are sent: Ctrl+A selects the old entry and
    // Ctrl+V then replaces it.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The edit cuts a paste at its maxLength, so the expected text is cut in the same way. The
    // check shows that the whole old entry was replaced.
    QCOMPARE(edit->text(), text.left(edit->maxLength()));
}

// Moves the focus to the address edit, then to control: an entry into control's panel from
// outside it.
void tst_MainForm::enterFromOutside(QWidget *control)
{
    // BasePanel must be visible, or the edit cannot take the focus and the first wait fails. The
    // detour matters when control already has the focus: calling setFocus on it again would be no
    // new entry into its panel.
    auto *edit = find<QLineEdit>("BaseEdit");
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
}

// The item of the list that the group's jumpers are drawn for.
int tst_MainForm::itemDrawnFor(const QByteArray &list) const
{
    // settingsShown is read from the form, not from the list, so a test can tell a list that
    // changed alone from one whose jumpers were redrawn with it.
    const CardSettings drawn = m_form->settingsShown();
    const QHash<QByteArray, int CardSettings::*> items{
        {"IRQCombo", &CardSettings::irqItem},
        {"DACRangeBoxA", &CardSettings::dacARangeItem},
        {"DACRangeBoxB", &CardSettings::dacBRangeItem},
        {"SEDiffBox", &CardSettings::inputModeItem},
        {"ADRangeBox", &CardSettings::adRangeItem},
        {"ComboBox1", &CardSettings::powerItem}};
    // The call binds tighter than .*, so the member pointer is looked up first and then applied to
    // drawn. The list must be one of the six names above: an unknown name yields a null member
    // pointer, which must not be applied.
    return drawn.*items.value(list);
}

// Open jumpers are 1 bits of the address.
quint32 tst_MainForm::baseJumperBits() const
{
    // The number in a jumper's name is its bit number. With BaseJumper9 and BaseJumper8 open and
    // the others closed, the result is 0x200 + 0x100 = 0x300. Bits 0 to 4 have no jumper, so the
    // result is a multiple of 0x20 between 0 and 0x3E0.
    quint32 bits = 0;
    for (int n = 5; n <= 9; ++n) {
        if (!two(qPrintable(QStringLiteral("BaseJumper%1").arg(n)))->Closed())
            bits |= 1u << n;
    }
    return bits;
}

void tst_MainForm::windowHasItsCaptionMenuAndHiddenPanels()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Setup"));
    QCOMPARE(m_form->objectName(), QStringLiteral("MainForm"));
    // A derived class would pass a mere cast, so the exact class is checked as well as the class
    // name below.
    QVERIFY(isExactly<TMainForm>(m_form.get()));
    // The stored layout names the window's class.
    QCOMPARE(QByteArray(TMainForm::staticMetaObject.className()), QByteArray("TMainForm"));
    QMenuBar *bar = m_form->findChild<QMenuBar *>("MainMenu1");
    QVERIFY(bar);
    QStringList titles;
    for (QAction *a : bar->actions())
        titles << a->text();
    QVERIFY(titles.contains("&File") && titles.contains("&Help"));
    const auto entries = [](QAction *menu) {
        QStringList texts;
        for (QAction *a : menu->menu()->actions())
            texts << a->text();
        return texts;
    };
    // The settings-file entries stand before "&Exit", which stays the last entry.
    QCOMPARE(entries(bar->actions().first()).last(), QStringLiteral("&Exit"));
    QCOMPARE(entries(bar->actions().last()),
             (QStringList{"H&ow to use this program", "&Technical Support"}));

    const QStringList panels{"BasePanel",    "IRQPanel",       "DIOCTRPanel",
                             "AIOPanel",     "DACRangePanel",  "SEDiffPanel",
                             "ADRangePanel", "TimerJumperPNL", "powerPanel"};
    for (const QString &name : panels) {
        auto *panel = m_form->findChild<TRadioPanel *>(name);
        QVERIFY2(panel, qPrintable(name));
        QVERIFY(!panel->isVisible());
        // Lines holds the panel's own text, which each panel must have even while it is hidden.
        QVERIFY(!panel->Lines().isEmpty());
    }
    QCOMPARE(find<TRadioPanel>("BasePanel")->Lines().size(), 3);
    QCOMPARE(find<TRadioPanel>("SEDiffPanel")->Lines(),
             QStringList{"Choose the mode for the channels. "});

    // Tags count from 1 in list order, so 0 belongs to no jumper. The IRQ list likewise has item 0
    // for no interrupt and items 1 to 11 for the eleven jumpers.
    QCOMPARE(m_form->IRQJumpers().size(), 11);
    for (int i = 0; i < 11; ++i)
        QCOMPARE(m_form->IRQJumpers()[i]->Tag(), i + 1);

    // The timer jumper drawing, decoded from its JPEG when its hidden panel is first drawn.
    auto *drawing = find<QLabel>("image1");
    // A null pixmap before the first paint shows that decoding was put off, and the size
    // afterwards shows that it took place.
    QVERIFY(drawing->pixmap().isNull());
    // grab paints a widget without showing it, so the hidden panel goes through its first drawing
    // here and stays hidden.
    find<TRadioPanel>("TimerJumperPNL")->grab();
    QCOMPARE(drawing->pixmap().size(), QSize(329, 152));

    // This has to be the last step, because the action takes the window off the screen.
    find<QAction>("Exit2")->trigger();
    QVERIFY(!m_form->isVisible());
}

// Pins the state that the other tests start from. No list has a selection yet, although the
// jumpers are already drawn in definite positions, so list and drawing agree only after a first
// choice or a first entry into the panel.
void tst_MainForm::loadedStateIsTheLayoutsInitialState()
{
    QCOMPARE(find<QLineEdit>("BaseEdit")->text(), QStringLiteral("300"));
    QCOMPARE(baseJumperBits(), 0x300u);
    QCOMPARE(feedback(), QString());
    for (const char *box :
         {"IRQCombo", "DACRangeBoxA", "DACRangeBoxB", "SEDiffBox", "ADRangeBox", "ComboBox1"})
        QCOMPARE(combo(box)->currentIndex(), -1);
    // This list is editable, so its text can read as an item while its index is still -1. The
    // first click on a power jumper depends on that difference.
    QCOMPARE(combo("ComboBox1")->currentText(), QStringLiteral("Bus Power"));
    for (TTwoJumper *j : m_form->IRQJumpers())
        QCOMPARE(j->Closed(), j->objectName() == QLatin1String("IRQJumper5"));
    // The drawing at load is the 0-5V position for both outputs, while a first entry into the
    // panel selects 0-10V. The jumpers ending in A close for 0-5V and those ending in 5 for 0-10V,
    // as the DAC tests below show.
    QVERIFY(two("DARangeJumperAA")->Closed() && two("DARangeJumperBA")->Closed());
    QVERIFY(!two("DARangeJumperA5")->Closed() && !two("DARangeJumperB5")->Closed());
    for (const char *j : {"SeDiff1", "SeDiff2"})
        QCOMPARE(three(j)->JumperState(), jsLeft);
    for (const char *j : {"ADRangeJumperU0", "ADRangeJumperU1", "ADRangeJumperA0",
                          "ADRangeJumperA1", "powerJumper1", "powerJumper2"})
        QCOMPARE(three(j)->JumperState(), jsRight);
    // The power jumpers have a third position, open, which stands for one of the three sources.
    // The input mode jumpers know only left and right.
    QCOMPARE(three("SeDiff1")->AllowOpen(), false);
    QCOMPARE(three("powerJumper1")->AllowOpen(), true);
    QCOMPARE(two("IRQJumper3")->size(), QSize(18, 34));
    QCOMPARE(three("ADRangeJumperU0")->Orientation(), otDown);
}

// The texts are matched exactly, blanks included, so a change to the spacing in the layout has to
// be made here too.
void tst_MainForm::labelsWithoutAStoredSizeFitTheirText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // The jumper number rows keep their runs of spaces, which place each number over its jumper.
    QTest::newRow("IRQ numbers, low") << "Label3"
                                      << "7  6    5   4   3 ";
    QTest::newRow("IRQ numbers, high") << "Label7"
                                       << "10  11  12  14 15";
    QTest::newRow("IRQ9") << "IRQLabel9"
                          << "IRQ9";
    QTest::newRow("bipolar") << "Label5"
                             << "BIP";
    QTest::newRow("unipolar") << "Label6"
                              << "UNIP";
    QTest::newRow("ground high") << "Label8"
                                 << "GNH";
    QTest::newRow("ground low") << "Label9"
                                << "GNL";
}

// Each is exactly as large as its text asks for: wide enough for every character, no larger than
// the box that would clip a neighbour.
void tst_MainForm::labelsWithoutAStoredSizeFitTheirText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    auto *label = find<QLabel>(qPrintable(name));
    QCOMPARE(label->text(), text);
    QCOMPARE(label->size(), label->sizeHint());
    // Outer blanks are left out of the measurement, but the runs between the numbers count, since
    // they carry the alignment with the jumpers.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text.trimmed()));
}

// The drawn address is the typed value with only bits 5 to 9 kept, a mask of 0x3E0. So 301 gives
// 300, and 1F, whose bits all lie below bit 5, gives 0. Feedback appears only when the two values
// differ, and it is the number that counts, not the spelling: 0300 and 000 need none.
void tst_MainForm::typedAddressDrawsTheSettableAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("feedback");
    QTest::addColumn<quint32>("jumpers");
    QTest::newRow("301 is drawn as 300") << "301"
                                         << "300" << 0x300u;
    QTest::newRow("0300 needs no feedback") << "0300"
                                            << "" << 0x300u;
    QTest::newRow("3e0 in lower case") << "3e0"
                                       << "" << 0x3E0u;
    QTest::newRow("1F has no settable bit") << "1F"
                                            << "0" << 0u;
    QTest::newRow("0") << "0"
                       << "" << 0u;
    QTest::newRow("000") << "000"
                         << "" << 0u;
    QTest::newRow("eight F digits") << "FFFFFFFF"
                                    << "3E0" << 0x3E0u;
    // Twelve characters, of which three are significant. Length alone must not make an entry
    // invalid; compare the row with nine F digits in the invalid list.
    QTest::newRow("leading zeros beyond eight digits") << "000000000220"
                                                       << "" << 0x220u;
    QTest::newRow("2A0") << "2a0"
                         << "" << 0x2A0u;
}

void tst_MainForm::typedAddressDrawsTheSettableAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, feedback);
    QFETCH(quint32, jumpers);
    auto *edit = find<QLineEdit>("BaseEdit");
    showPanel("BasePanel");
    edit->setFocus();
    // With the old text selected, the first key replaces it. The edit therefore does not pass
    // through an empty text, which the form would turn into 0.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    // The fetched column named feedback hides the method of that name, so the call needs this.
    QCOMPARE(this->feedback(), feedback);
    QCOMPARE(baseJumperBits(), jumpers);
    // An address that is merely rounded down still counts as valid, so the edit keeps its standard
    // colour.
    QCOMPARE(edit->palette().color(QPalette::Base), editBackground());
}

void tst_MainForm::invalidAddressOnlyChangesTheEditColour_data()
{
    QTest::addColumn<QString>("pasted");
    // Eight hexadecimal digits fill 32 bits, so a ninth significant digit no longer fits, while
    // the same number of characters with leading zeros would.
    QTest::newRow("nine significant digits") << "FFFFFFFFF";
    QTest::newRow("blank inside") << "3 00";
    // Common number parsers accept a leading blank, a plus sign or 0x. These rows pin that the
    // entry takes hexadecimal digits and nothing else.
    QTest::newRow("leading blank") << " 300";
    QTest::newRow("sign") << "-300";
    QTest::newRow("plus") << "+300";
    QTest::newRow("dollar") << "$300";
    QTest::newRow("prefix") << "0x300";
    // Unicode counts these characters as digits with the values 3, 0 and 0, as it does the
    // full-width ones below. A digit test that goes by Unicode category would read them as 300.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0663\u0660\u0660");
    QTest::newRow("full-width digits") << QString::fromUtf8("\uFF13\uFF10\uFF10");
    QTest::newRow("very long paste") << QString(20000, QLatin1Char('7'));
    QTest::newRow("letters beyond F") << "30G";
}

void tst_MainForm::invalidAddressOnlyChangesTheEditColour()
{
    QFETCH(QString, pasted);
    auto *edit = find<QLineEdit>("BaseEdit");
    // 301 leaves a visible suggestion, 300, next to the entry. Starting from an address without
    // feedback, the test could not tell a kept suggestion from one that was cleared.
    pasteAddress(QStringLiteral("301"));
    QCOMPARE(feedback(), QStringLiteral("300"));

    pasteAddress(pasted);
    // An invalid entry leaves both suggestion and jumpers at the last valid address; nothing is
    // reset to zero.
    QCOMPARE(feedback(), QStringLiteral("300"));
    QCOMPARE(baseJumperBits(), 0x300u);
    const auto *panel = find<TRadioPanel>("BasePanel");
    // The form marks an invalid entry by giving the edit the background colour of its panel. The
    // colour is resolved through the panel's palette, so the test holds under any desktop scheme
    // in which the two backgrounds differ.
    const QColor panelColour = toQColor(panel->Color(), panel->palette());
    QVERIFY(panelColour != editBackground()); // else the colour could show nothing
    QCOMPARE(edit->palette().color(QPalette::Base), panelColour);

    // The next valid text restores the standard edit background, also after a second invalid
    // entry and a valid one with leading zeros.
    pasteAddress(QStringLiteral("220"));
    QCOMPARE(baseJumperBits(), 0x220u);
    QCOMPARE(edit->palette().color(QPalette::Base), editBackground());
    pasteAddress(QStringLiteral("zz"));
    QCOMPARE(edit->palette().color(QPalette::Base), panelColour);
    pasteAddress(QStringLiteral("0300"));
    QCOMPARE(edit->palette().color(QPalette::Base), editBackground());
}

void tst_MainForm::emptiedAddressBecomesZero()
{
    auto *edit = find<QLineEdit>("BaseEdit");
    pasteAddress(QStringLiteral("301"));
    // Deleting the selection empties the edit, and the form itself then writes the 0. Zero is a
    // settable address, so the old suggestion goes as well.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("0"));
    QCOMPARE(baseJumperBits(), 0u);
    QCOMPARE(feedback(), QString());
}

void tst_MainForm::baseJumperClickRewritesTheAddress()
{
    pasteAddress(QStringLiteral("301"));
    QCOMPARE(feedback(), QStringLiteral("300"));
    // BaseJumper9 is open at 300, so the click closes it and clears 0x200, leaving 0x100. The new
    // text is built from the jumpers and not from the typed 301, hence 100 and not 101, and the
    // suggestion is no longer needed.
    QTest::mouseClick(two("BaseJumper9"), Qt::LeftButton);
    QCOMPARE(find<QLineEdit>("BaseEdit")->text(), QStringLiteral("100"));
    QCOMPARE(feedback(), QString());
    QCOMPARE(baseJumperBits(), 0x100u);

    // Closing every jumper gives address 0.
    QTest::mouseClick(two("BaseJumper8"), Qt::LeftButton);
    // The last open jumper has gone, so the value is 0x100 - 0x100 = 0, written as a single digit.
    QCOMPARE(find<QLineEdit>("BaseEdit")->text(), QStringLiteral("0"));
}

void tst_MainForm::irqListAndJumpersFollowEachOther()
{
    showPanel("IRQPanel");
    QComboBox *box = combo("IRQCombo");
    // Picking item 0 first opens the jumper for IRQ 5, which is closed at load, so the clicks
    // below start from a board with none closed.
    pick(box, 0);
    QCOMPARE(box->currentText(), QStringLiteral("IRQs Disabled"));
    for (TTwoJumper *j : m_form->IRQJumpers())
        QVERIFY(!j->Closed());

    // The click goes through the list: it selects the jumper's item, and the group is then drawn
    // with just that jumper closed.
    QTest::mouseClick(two("IRQJumper10"), Qt::LeftButton);
    QCOMPARE(box->currentText(), QStringLiteral("IRQ 10"));
    for (TTwoJumper *j : m_form->IRQJumpers())
        QCOMPARE(j->Closed(), j->objectName() == QLatin1String("IRQJumper10"));

    // A click on the closed jumper opens it and no other takes its place, so the list falls back
    // to its disabled entry.
    QTest::mouseClick(two("IRQJumper10"), Qt::LeftButton);
    QCOMPARE(box->currentText(), QStringLiteral("IRQs Disabled"));
    for (TTwoJumper *j : m_form->IRQJumpers())
        QVERIFY(!j->Closed());

    // Item 11 is the last one. It tests the upper end of the link between items and jumpers, which
    // runs through the gaps in the IRQ numbers.
    pick(box, 11);
    for (TTwoJumper *j : m_form->IRQJumpers())
        QCOMPARE(j->Closed(), j->objectName() == QLatin1String("IRQJumper15"));
}

// chosenItem has to differ from startItem, or a list that was wrongly restarted on a later entry
// would look the same as one that kept its value.
void tst_MainForm::enteringAPanelStartsOnlyAListWithoutSelection_data()
{
    QTest::addColumn<QByteArray>("panel");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("startItem");
    QTest::addColumn<int>("chosenItem");
    QTest::newRow("IRQ") << QByteArray("IRQPanel") << QByteArray("IRQCombo") << 3 << 7;
    QTest::newRow("DAC A") << QByteArray("DACRangePanel") << QByteArray("DACRangeBoxA") << 0 << 1;
    QTest::newRow("DAC B") << QByteArray("DACRangePanel") << QByteArray("DACRangeBoxB") << 0 << 1;
    QTest::newRow("input mode") << QByteArray("SEDiffPanel") << QByteArray("SEDiffBox") << 0 << 1;
    QTest::newRow("A/D range") << QByteArray("ADRangePanel") << QByteArray("ADRangeBox") << 0 << 3;
}

// The first entry into a panel puts its list on the card's factory setting and draws the jumpers
// for it; a value chosen afterwards stays, list and jumpers, however often the panel is entered.
void tst_MainForm::enteringAPanelStartsOnlyAListWithoutSelection()
{
    QFETCH(QByteArray, panel);
    QFETCH(QByteArray, list);
    QFETCH(int, startItem);
    QFETCH(int, chosenItem);
    showPanel(panel.constData());
    // Both panels must be visible, because enterFromOutside moves the focus from the address edit
    // in one to the list in the other.
    showPanel("BasePanel");
    QComboBox *box = combo(list.constData());

    enterFromOutside(box);
    // The index was -1 until this entry. The list and the drawing are checked apart, since for
    // some lists the loaded drawing already differs from the starting item.
    QCOMPARE(box->currentIndex(), startItem);
    QCOMPARE(itemDrawnFor(list), startItem);

    pick(box, chosenItem);
    QCOMPARE(itemDrawnFor(list), chosenItem);
    // Two more entries from outside, to show that the start value is given only to a list at -1
    // and not on each entry.
    for (int entry = 0; entry < 2; ++entry) {
        enterFromOutside(box);
        QCOMPARE(box->currentIndex(), chosenItem);
        QCOMPARE(itemDrawnFor(list), chosenItem);
    }
}

// The DAC panel's two lists: one chosen before the panel was ever entered keeps its value, the
// other starts on its own.
void tst_MainForm::eachDacListStartsOnItsOwn()
{
    showPanel("DACRangePanel");
    showPanel("BasePanel");
    // The focus is parked outside the DAC panel so that the pick below cannot count as an entry.
    // The next two checks confirm it: the focus has not moved and list A still has no selection.
    find<QLineEdit>("BaseEdit")->setFocus();
    pick(combo("DACRangeBoxB"), 1); // "DAC B: 0-5V", picked with the pointer alone
    QVERIFY(find<QLineEdit>("BaseEdit")->hasFocus());
    QCOMPARE(combo("DACRangeBoxA")->currentIndex(), -1);

    // This is the first real entry. List A is at -1 and starts on item 0, while B already has an
    // item and keeps it, so one entry treats the two lists differently.
    enterFromOutside(combo("DACRangeBoxA"));
    QCOMPARE(combo("DACRangeBoxA")->currentText(), QStringLiteral("DAC A: 0-10V"));
    QVERIFY(two("DARangeJumperA5")->Closed() && !two("DARangeJumperAA")->Closed());
    QCOMPARE(combo("DACRangeBoxB")->currentText(), QStringLiteral("DAC B: 0-5V"));
    QVERIFY(two("DARangeJumperBA")->Closed() && !two("DARangeJumperB5")->Closed());
}

void tst_MainForm::dacJumperClickSelectsItsRangeAndRedrawsBoth()
{
    showPanel("DACRangePanel");
    // The click selects the item and the item draws the pair, so closing one jumper opens its
    // partner. The two are not closed at the same time.
    QTest::mouseClick(two("DARangeJumperA5"), Qt::LeftButton);
    QCOMPARE(combo("DACRangeBoxA")->currentText(), QStringLiteral("DAC A: 0-10V"));
    QVERIFY(two("DARangeJumperA5")->Closed());
    QVERIFY(!two("DARangeJumperAA")->Closed());

    // Clicking the closed one keeps it closed: the rule, not the click, decides.
    QTest::mouseClick(two("DARangeJumperA5"), Qt::LeftButton);
    QVERIFY(two("DARangeJumperA5")->Closed());

    QTest::mouseClick(two("DARangeJumperBA"), Qt::LeftButton);
    QCOMPARE(combo("DACRangeBoxB")->currentText(), QStringLiteral("DAC B: 0-5V"));
    QVERIFY(two("DARangeJumperBA")->Closed());
    QVERIFY(!two("DARangeJumperB5")->Closed());

    // The other direction: choosing in the list redraws its own pair and leaves the other output
    // alone.
    pick(combo("DACRangeBoxB"), 0);
    QVERIFY(two("DARangeJumperB5")->Closed());
    QVERIFY(!two("DARangeJumperBA")->Closed());
    QVERIFY(two("DARangeJumperA5")->Closed()); // group A untouched
}

void tst_MainForm::inputModeJumpersMoveTogether()
{
    showPanel("SEDiffPanel");
    // Both jumpers are drawn left at load, so one click on either moves the pair to the right and
    // selects item 1. A click on the other moves both back and selects item 0.
    QTest::mouseClick(three("SeDiff1"), Qt::LeftButton);
    QCOMPARE(combo("SEDiffBox")->currentIndex(), 1);
    QCOMPARE(three("SeDiff1")->JumperState(), jsRight);
    QCOMPARE(three("SeDiff2")->JumperState(), jsRight);

    QTest::mouseClick(three("SeDiff2"), Qt::LeftButton);
    QCOMPARE(combo("SEDiffBox")->currentIndex(), 0);
    QCOMPARE(three("SeDiff1")->JumperState(), jsLeft);
    QCOMPARE(three("SeDiff2")->JumperState(), jsLeft);

    pick(combo("SEDiffBox"), 1);
    QCOMPARE(three("SeDiff1")->JumperState(), jsRight);
    QCOMPARE(three("SeDiff2")->JumperState(), jsRight);
}

// Item 0 is drawn with U right and A right, item 1 with U right and A left, item 2 with U left and
// A right. A click flips the clicked pair and, if that would put both on the left, moves the other
// pair to the right. Clicking A0 at item 2 sends A left and U right, which is item 1. Item 3 can
// be picked in the list, but no click listed here leads to it.
void tst_MainForm::adRangeClicksNeverLeaveBothPairsLeft_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("a");
    QTest::newRow("low res, click U0")
        << 3 << "ADRangeJumperU0" << 1 << int(jsRight) << int(jsLeft);
    QTest::newRow("low res, click U1")
        << 3 << "ADRangeJumperU1" << 1 << int(jsRight) << int(jsLeft);
    QTest::newRow("low res, click A1")
        << 3 << "ADRangeJumperA1" << 2 << int(jsLeft) << int(jsRight);
    QTest::newRow("0-10V, click A0") << 2 << "ADRangeJumperA0" << 1 << int(jsRight) << int(jsLeft);
    QTest::newRow("5V, click U0") << 0 << "ADRangeJumperU0" << 2 << int(jsLeft) << int(jsRight);
    QTest::newRow("10V, click A1") << 1 << "ADRangeJumperA1" << 0 << int(jsRight) << int(jsRight);
}

void tst_MainForm::adRangeClicksNeverLeaveBothPairsLeft()
{
    QFETCH(int, chosen);
    QFETCH(QString, clicked);
    QFETCH(int, expectedIndex);
    QFETCH(int, u);
    QFETCH(int, a);
    showPanel("ADRangePanel");
    pick(combo("ADRangeBox"), chosen);
    // Only one jumper is clicked, but U0 and U1, and likewise A0 and A1, must end in the same
    // position.
    QTest::mouseClick(three(qPrintable(clicked)), Qt::LeftButton);
    QCOMPARE(combo("ADRangeBox")->currentIndex(), expectedIndex);
    // The positions travel through the data table as int, so they are compared as int.
    QCOMPARE(int(three("ADRangeJumperU0")->JumperState()), u);
    QCOMPARE(int(three("ADRangeJumperU1")->JumperState()), u);
    QCOMPARE(int(three("ADRangeJumperA0")->JumperState()), a);
    QCOMPARE(int(three("ADRangeJumperA1")->JumperState()), a);
}

void tst_MainForm::powerJumperClicksCycleTheSources()
{
    showPanel("powerPanel");
    QComboBox *box = combo("ComboBox1");
    // The first click selects Bus Power and does not move on to the next source, because the list
    // starts at index -1 although its text already reads Bus Power. After that each click goes one
    // item further, and from the last item back to the first.
    const QList<QPair<QString, TJumperState>> expected{{"Bus Power", jsRight},
                                                       {"External Power", jsLeft},
                                                       {"DC/DC On Board", jsOpen},
                                                       {"Bus Power", jsRight}};
    for (const auto &[text, state] : expected) {
        QTest::mouseClick(three("powerJumper1"), Qt::LeftButton);
        QCOMPARE(box->currentText(), text);
        QCOMPARE(three("powerJumper1")->JumperState(), state);
        QCOMPARE(three("powerJumper2")->JumperState(), state);
    }
    // Either jumper advances the same cycle: the loop ended on Bus Power, so the next source is
    // External Power.
    QTest::mouseClick(three("powerJumper2"), Qt::LeftButton);
    QCOMPARE(box->currentText(), QStringLiteral("External Power"));
}

void tst_MainForm::typingAPowerSourceSelectsItOrLeavesTheJumpers()
{
    showPanel("powerPanel");
    QComboBox *box = combo("ComboBox1");
    QLineEdit *edit = box->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("External Power"));
    // The typed text equals an item in full, which selects that item as a choice from the list
    // would and moves the jumpers.
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(three("powerJumper1")->JumperState(), jsLeft);

    // The cursor still stands behind the text, so these keys extend it. It then matches no item:
    // the index drops to -1, while the typed text and the last jumper position stay.
    QTest::keyClicks(edit, QStringLiteral(" please"));
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(edit->text(), QStringLiteral("External Power please"));
    QCOMPARE(three("powerJumper1")->JumperState(), jsLeft);
    QTest::keyClick(edit, Qt::Key_Return); // no new item is made from a typed text
    QCOMPARE(box->count(), 3);

    pick(box, 2);
    QCOMPARE(three("powerJumper1")->JumperState(), jsOpen);
    QCOMPARE(three("powerJumper2")->JumperState(), jsOpen);
}

// Labels lie beneath windowed controls: no label, wherever it sits, hides a part of an edit or
// list from the pointer.
void tst_MainForm::everyEditAndListTakesClicksAnywhereOnIt()
{
    pasteAddress(QStringLiteral("301")); // the feedback label shows "300"
    int checked = 0;
    for (TRadioPanel *panel : m_form->findChildren<TRadioPanel *>()) {
        panel->show();
        for (QWidget *control : panel->findChildren<QWidget *>()) {
            const bool list = qobject_cast<QComboBox *>(control);
            // An editable list contains a line edit of its own. It belongs to the list and is left
            // out here, or ComboBox1 would be counted twice.
            const bool edit = qobject_cast<QLineEdit *>(control) &&
                              !qobject_cast<QComboBox *>(control->parentWidget());
            if (!(list || edit) || !control->isVisible())
                continue;
            ++checked;
            QWidget *container = control->parentWidget();
            // Every second pixel in each direction is tried, which still meets an overlap of two
            // pixels or more in width and height.
            for (int y = 0; y < control->height(); y += 2) {
                for (int x = 0; x < control->width(); x += 2) {
                    const QPoint at = control->mapTo(container, QPoint(x, y));
                    // childAt returns the topmost visible child at the point, the one a click
                    // there would reach. For an editable list that is its inner edit, so a
                    // descendant of the control counts as a hit too.
                    QWidget *hit = container->childAt(at);
                    QVERIFY2(hit == control || control->isAncestorOf(hit),
                             qPrintable(QStringLiteral("%1 at (%2, %3) is covered by %4")
                                            .arg(control->objectName())
                                            .arg(x)
                                            .arg(y)
                                            .arg(hit ? hit->objectName() : QString())));
                }
            }
        }
    }
    // Without this count the test would also pass if the loops found no control at all. Adjust it
    // when an edit or list is added to a panel.
    QCOMPARE(checked, 7); // BaseEdit and the six lists
}

// As a popup holds it: the panel in a window of its own, clicked through the window system at
// the entry's right end, next to the suggested address.
void tst_MainForm::clickOnTheAddressBesideItsFeedbackReachesTheEdit()
{
    pasteAddress(QStringLiteral("301"));
    auto *edit = find<QLineEdit>("BaseEdit");
    QCOMPARE(feedback(), QStringLiteral("300"));
    QWidget host;
    holdInWindow(host, "BasePanel");
    auto *panel = find<TRadioPanel>("BasePanel");
    // pasteAddress left the edit focused with its cursor at the end. Both are undone, so that the
    // checks below can only be met by the click.
    edit->clearFocus();
    edit->setCursorPosition(0);

    const QRect entry = edit->geometry();
    // The click goes to the window, and Qt finds the widget under the point as it does for a real
    // mouse. A click sent to the edit itself would arrive even with a label lying over it.
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {},
                      panel->mapTo(&host, QPoint(entry.right() - 2, entry.center().y())));
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->cursorPosition(), edit->text().size()); // clicked right of the text
}

void tst_MainForm::suggestedAddressShowsWholeRightOfTheEntry_data()
{
    QTest::addColumn<bool>("inPopup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("suggested");
    // Each address is tried in both places because the panel's parent, and with it the area that
    // can cut off the text, differs between them.
    for (const bool inPopup : {false, true}) {
        const char *where = inPopup ? "popup" : "setup window";
        QTest::addRow("%s, 305", where) << inPopup << "305"
                                        << "300";
        QTest::addRow("%s, FFFF", where) << inPopup << "FFFF"
                                         << "3E0";
        // 1C1 & 3E0 = 1C0: bits 8, 7 and 6 stay and bit 0 goes.
        QTest::addRow("%s, 1C1 (the widest)", where) << inPopup << "1C1"
                                                     << "1C0";
        QTest::addRow("%s, 1F", where) << inPopup << "1F"
                                       << "0";
        QTest::addRow("%s, 8 digits", where) << inPopup << "FFFFFFFF"
                                             << "3E0";
    }
}

// The address the card can take stands beside the typed one: no part of its text lies under the
// entry, and all of it lies on the panel where the panel can be seen.
void tst_MainForm::suggestedAddressShowsWholeRightOfTheEntry()
{
    QFETCH(bool, inPopup);
    QFETCH(QString, typed);
    QFETCH(QString, suggested);
    auto *panel = find<TRadioPanel>("BasePanel");
    if (inPopup) {
        auto *popup = new TPopupForm(m_form.get()); // as the base-address circle makes it
        // The popup takes over the panel, so from here find reaches BaseEdit and the label through
        // the panel's new place.
        popup->adoptPanel(panel);
        popup->present(QPoint(40, 40));
        QVERIFY(QTest::qWaitForWindowExposed(popup));
    } else {
        showPanel("BasePanel");
    }
    pasteAddress(typed);
    auto *label = find<QLabel>("BaseLabelFeedback");
    QCOMPARE(label->text(), suggested);

    // Measures where the characters fall inside the label, given its alignment. The label's own
    // rectangle may be larger than its text and would report overlaps that nobody sees.
    const QRect text =
        label->fontMetrics().boundingRect(label->contentsRect(), label->alignment(), label->text());
    // Text, entry and visible area are compared in the panel's coordinates, so the text rectangle
    // is moved there from the label's.
    const QRect shown = QRect(label->mapTo(panel, text.topLeft()), text.size());
    const QRect entry = find<QLineEdit>("BaseEdit")->geometry();
    QWidget *area = panel->parentWidget();
    // The parent cuts off whatever of the panel reaches past its own edges, so the visible part is
    // the overlap of the panel's rectangle with the parent's.
    const QRect visible = panel->rect() & QRect(panel->mapFrom(area, QPoint(0, 0)), area->size());
    const QString where = QStringLiteral("text at %1,%2 %3x%4, entry ends at %5, panel shows "
                                         "%6,%7 to %8,%9")
                              .arg(shown.x())
                              .arg(shown.y())
                              .arg(shown.width())
                              .arg(shown.height())
                              .arg(entry.right())
                              .arg(visible.left())
                              .arg(visible.top())
                              .arg(visible.right())
                              .arg(visible.bottom());
    // QRect::right is the last column inside the rectangle. An entry with left 10 and width 50
    // ends at 59, so the text may begin at 60 at the earliest.
    QVERIFY2(shown.left() > entry.right(), qPrintable(where));
    QVERIFY2(visible.contains(shown), qPrintable(where));
    // Nothing else lies over it.
    for (const QPoint corner : {shown.topLeft(), shown.topRight(), shown.bottomLeft(),
                                shown.bottomRight(), shown.center()})
        QCOMPARE(panel->childAt(corner), label);
}

// As the supporter's title line is built at the first idle moment: a label added to the shown
// window lies beneath the photograph panel where the two overlap.
void tst_MainForm::labelBuiltLaterLiesBeneathTheBoardImage()
{
    auto *board = find<QWidget>("BoardImage1");
    QWidget *area = board->parentWidget();
    // Qt puts a new child on top of its siblings, so the form has to restack a label that is added
    // after loading. The parent owns the label.
    auto *label = new QLabel(QStringLiteral("Title"), area);
    label->setGeometry(QRect(board->pos(), QSize(board->width(), 30)));
    // A child added to a window that is already on screen stays hidden until it is shown.
    label->show();
    QTRY_VERIFY(label->isVisible());
    // The point lies halfway across the image and 10 pixels down, inside the 30 pixel strip that
    // both widgets cover, so the answer depends only on their stacking.
    QWidget *hit = area->childAt(board->pos() + QPoint(board->width() / 2, 10));
    QVERIFY(hit == board || board->isAncestorOf(hit));
}

// Reading order is the order on the panel, not the numeric one. The address jumpers run from A9
// down to A5, and the IRQ jumpers go through 9 to 15 and then 7 down to 3. The positions heard are
// those after the panel was entered; the address is still 300, so A9 and A8 are open.
void tst_MainForm::tabWalksEachPanelsJumpersReadOutByMeaning_data()
{
    QTest::addColumn<QByteArray>("panel");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("base address") << QByteArray("BasePanel") << QByteArray("BaseEdit")
                                  << QStringList{"Jumper A9, open", "Jumper A8, open",
                                                 "Jumper A7, closed", "Jumper A6, closed",
                                                 "Jumper A5, closed"};
    QTest::newRow("IRQ") << QByteArray("IRQPanel") << QByteArray("IRQCombo")
                         << QStringList{"IRQ 9 jumper, open",   "IRQ 10 jumper, open",
                                        "IRQ 11 jumper, open",  "IRQ 12 jumper, open",
                                        "IRQ 14 jumper, open",  "IRQ 15 jumper, open",
                                        "IRQ 7 jumper, open",   "IRQ 6 jumper, open",
                                        "IRQ 5 jumper, closed", "IRQ 4 jumper, open",
                                        "IRQ 3 jumper, open"};
    // The second list lies between the two pairs, so Tab passes through it. It is no jumper and
    // appears under its object name.
    QTest::newRow("DAC ranges") << QByteArray("DACRangePanel")
                                << QByteArray("DACRangeBoxA")
                                // Entering the panel starts both lists on 0-10 V.
                                << QStringList{"DAC A 0-5V jumper, open",
                                               "DAC A 0-10V jumper, closed", "DACRangeBoxB",
                                               "DAC B 0-5V jumper, open",
                                               "DAC B 0-10V jumper, closed"};
    QTest::newRow("input mode") << QByteArray("SEDiffPanel") << QByteArray("SEDiffBox")
                                << QStringList{"Single ended/differential jumper 1, on 8 CH BAL",
                                               "Single ended/differential jumper 2, on 8 CH BAL"};
    QTest::newRow("A/D range") << QByteArray("ADRangePanel") << QByteArray("ADRangeBox")
                               << QStringList{"Unipolar/bipolar jumper U1, on BIP",
                                              "Unipolar/bipolar jumper U0, on BIP",
                                              "A/D gain jumper A1, on GNH",
                                              "A/D gain jumper A0, on GNH"};
    // These jumpers have no printed labels, so the side of the drawing is spoken instead of a
    // label text.
    QTest::newRow("power") << QByteArray("powerPanel") << QByteArray("ComboBox1")
                           << QStringList{"Power source jumper 2, upper",
                                          "Power source jumper 1, upper"};
}

// Tab from the panel's value walks its jumpers in reading order; a screen reader says each one's
// meaning and position. A control that is no jumper is named by its object name here.
void tst_MainForm::tabWalksEachPanelsJumpersReadOutByMeaning()
{
    QFETCH(QByteArray, panel);
    QFETCH(QByteArray, first);
    QFETCH(QStringList, heard);
    QWidget host;
    holdInWindow(host, panel.constData());
    QWidget *start = find<QWidget>(first.constData());
    // Taking the focus here is the panel's first entry, so its lists move from -1 to their
    // starting items before the first jumper is read out.
    start->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(start->hasFocus());

    QStringList walked;
    for (qsizetype i = 0; i < heard.size(); ++i) {
        // The key goes to whichever widget holds the focus now, so each step starts where the
        // previous one ended. One Tab is sent for each expected stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        QVERIFY(now);
        // The check goes by class name along the inheritance chain, so two-pin and three-pin
        // jumpers both count.
        if (now->inherits("TJumper")) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(now);
            QVERIFY(a);
            walked << a->text(QAccessible::Name);
        } else {
            walked << now->objectName();
        }
    }
    QCOMPARE(walked, heard);
}

void tst_MainForm::spaceOnABaseJumperRewritesTheAddress()
{
    QWidget host;
    holdInWindow(host, "BasePanel");
    auto *edit = find<QLineEdit>("BaseEdit");
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), two("BaseJumper9"));
    // Space does what a click does: it closes A9 and turns 300 into 100. The focus must stay on
    // the jumper while the edit is rewritten, or a keyboard user would lose the place.
    QTest::keyClick(two("BaseJumper9"), Qt::Key_Space);
    QCOMPARE(edit->text(), QStringLiteral("100"));
    QCOMPARE(feedback(), QString());
    QVERIFY(two("BaseJumper9")->hasFocus());
}

// Where the cap of a drawn jumper lies in its panel: the middle of its cap-coloured pixels.
static QPointF capCentre(TThreeJumper *jumper)
{
    // RGB32 has no transparency, so a pixel can be compared exactly with the opaque cap colour.
    const QImage shot = jumper->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor cap = toQColor(jumper->JumperColor(), jumper->palette());
    QPointF sum;
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) == cap) {
                sum += QPointF(x, y);
                ++count;
            }
        }
    }
    // The average pixel position is moved from the jumper into its panel: columns 4 to 13 average
    // 8.5, and with the jumper at x 20 the centre lies at 28.5. If no pixel has the cap colour the
    // result is a null point, which the caller must check for.
    return count ? jumper->geometry().topLeft() + sum / count : QPointF();
}

// The three panels cover the ways a position is spoken: by a label beside the pins, by a label
// above them, and by side where there is no label.
void tst_MainForm::threePinJumpersAreSpokenWhereTheirCapsAreDrawn_data()
{
    QTest::addColumn<QByteArray>("panel");
    QTest::newRow("input mode, labelled beside the pins") << QByteArray("SEDiffPanel");
    QTest::newRow("A/D range, labelled above the pins") << QByteArray("ADRangePanel");
    QTest::newRow("power source, without labels") << QByteArray("powerPanel");
}

// With the cap on either pair, a screen reader names the position as the panel shows it: the
// printed labels lie in the same order as the caps they are spoken for, and a jumper without
// labels is spoken by the side of its drawing the cap is on.
void tst_MainForm::threePinJumpersAreSpokenWhereTheirCapsAreDrawn()
{
    QFETCH(QByteArray, panel);
    QWidget host;
    holdInWindow(host, panel.constData());
    QWidget *box = find<QWidget>(panel.constData());
    const auto jumpers = box->findChildren<TThreeJumper *>();
    QVERIFY(!jumpers.isEmpty());
    for (TThreeJumper *jumper : jumpers) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(jumper);
        // Index 0 holds what was seen and heard for jsLeft and index 1 the same for jsRight.
        QPointF cap[2];
        QString word[2];
        const SetupCtrls::TJumperState states[] = {SetupCtrls::jsLeft, SetupCtrls::jsRight};
        for (int i = 0; i < 2; ++i) {
            // The state is set on the jumper itself, without the list, so each jumper is tested in
            // both positions whatever its group would allow.
            jumper->setJumperState(states[i]);
            cap[i] = capCentre(jumper);
            QVERIFY(!cap[i].isNull());
            word[i] = a->text(QAccessible::Value);
            QCOMPARE(a->text(QAccessible::Name), jumper->accessibleName() + ", " + word[i]);
        }
        // The longer side of the jumper gives the axis along which its cap moves, and only
        // positions along that axis are compared.
        const bool upright = jumper->height() > jumper->width();
        const auto along = [upright](QPointF p) { return upright ? p.y() : p.x(); };
        const QString where = jumper->objectName() + ": " + word[0] + " / " + word[1];
        // A value beginning with "on " names a printed label. Anything else must be a side of the
        // drawing, and is checked against the half of the jumper in which the cap was found.
        if (!word[0].startsWith("on ")) {
            const qreal middle = along(QRectF(jumper->geometry()).center());
            for (int i = 0; i < 2; ++i) {
                const bool before = along(cap[i]) < middle;
                const QString side =
                    upright ? (before ? "upper" : "lower") : (before ? "left" : "right");
                QVERIFY2(word[i] == side, qPrintable(where));
            }
            continue;
        }
        QPointF label[2];
        for (int i = 0; i < 2; ++i) {
            // Drops the three characters of "on ", so "on GNH" leaves GNH, the text to look for
            // among the panel's labels.
            const QString text = word[i].mid(3);
            QLabel *printed = nullptr;
            for (QLabel *l : box->findChildren<QLabel *>()) {
                // Blanks are folded before comparing, since the label texts in the layout can
                // carry extra ones.
                if (l->text().simplified() == text)
                    printed = l;
            }
            QVERIFY2(printed, qPrintable(where));
            label[i] = QRectF(printed->geometry()).center();
        }
        // Only the order matters, not the distance: if the first label comes before the second
        // along the axis, the first cap must come before the second too. Swapped words would
        // reverse one order and not the other.
        QVERIFY2((along(label[0]) < along(label[1])) == (along(cap[0]) < along(cap[1])),
                 qPrintable(where));
    }
}

// The base address's edit has no label beside it, and the timer jumpers are a picture: a screen
// reader has a name for each, and for the picture what it shows.
void tst_MainForm::valuesAndDrawingsWithoutWordsAreNamedForScreenReaders()
{
    QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(find<QLineEdit>("BaseEdit"));
    QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Base address, hexadecimal"));
    QAccessibleInterface *timer = QAccessible::queryAccessibleInterface(find<QLabel>("image1"));
    QCOMPARE(timer->text(QAccessible::Name), QStringLiteral("Timer jumper positions"));
    const QString description = timer->text(QAccessible::Description);
    // The description has to mention each of these parts; a missing one is printed as the failure
    // message.
    for (const char *part : {"pins 1 and 2", "pins 2 and 3", "pins 3 and 4", "EXT TRIG"})
        QVERIFY2(description.contains(QLatin1String(part)), part);
}

// Supplies main with a QApplication and runs the test slots in the order of their declaration. The
// moc include after it is needed because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_MAIN(tst_MainForm)
#include "tst_mainform.moc"
