/*
 * Checks two promises the board controls make to code that reaches them by name: their class
 * names, and their change signals. The name test compares each meta-object with a literal string.
 * The property test is driven by rows of class, property and new value; it builds the control
 * afresh for each row, finds the signal through the meta-object and counts its emissions with a
 * spy. The last test clicks two real jumpers and compares one shared log, so the order of the
 * entries is what it proves.
 */
#include "boardview/tboardhighlight.h"
#include "boardview/tboardimage.h"
#include "boardview/tpopupform.h"
#include "componentmodel/tmenuitem.h"
#include "jumpers/tthreejumper.h"
#include "jumpers/ttwojumper.h"
#include "optionpanel/tradiopanel.h"

#include <QMenuBar>
#include <QMetaProperty>
#include <QtTest>

using namespace SetupCtrls;

namespace {
// A value for a property that refers to a component, made inside the test's window.
enum class Ref { None, Panel, Circle, MenuBar };

// The window becomes the parent and so the owner; callers never delete the result. A name missing
// from this chain gives nullptr, which stops the test at its QVERIFY(control), so a row for a new
// class needs a branch here too.
QObject *makeControl(const QByteArray &className, QWidget *window)
{
    if (className == "TTwoJumper")
        return new TTwoJumper(window);
    if (className == "TThreeJumper")
        return new TThreeJumper(window);
    if (className == "TRadioPanel")
        return new TRadioPanel(window);
    if (className == "TBoardHighlight")
        return new TBoardHighlight(window);
    if (className == "TBoardImage")
        return new TBoardImage(window);
    if (className == "TPopupForm")
        return new TPopupForm(window);
    if (className == "TMenuItem")
        return new TMenuItem(window);
    return nullptr;
}

// Such a value can't be put in the data table, because the window that must own it exists only
// while a row runs. The variant holds the pointer under its own class type, so it can be written
// to the property and later compared with what is read back. None gives an invalid variant.
QVariant makeRef(Ref ref, QWidget *window)
{
    switch (ref) {
    case Ref::Panel:
        return QVariant::fromValue(new TRadioPanel(window));
    case Ref::Circle:
        return QVariant::fromValue(new TBoardHighlight(window));
    case Ref::MenuBar:
        return QVariant::fromValue(new QMenuBar(window));
    case Ref::None:
        break;
    }
    return {};
}

QImage plain(QColor colour)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
} // namespace

// Needed before Ref can be a test data column or be fetched from one. It has to stand at global
// scope, outside the unnamed namespace, and ahead of the first addColumn<Ref>.
Q_DECLARE_METATYPE(Ref)

class tst_ControlSignals : public QObject
{
    Q_OBJECT

private slots:
    void classesCarryTheNamesTheLayoutsUse_data();
    void classesCarryTheNamesTheLayoutsUse();
    void propertiesAnnounceARealChangeOnce_data();
    void propertiesAnnounceARealChangeOnce();
    void jumperAnnouncesItsClickAfterTheCapMovedAndBeforeOnClick();
};

// Stored layouts name the classes, and components find each other by exact class name; the
// tests elsewhere compare meta-objects, so this is the one place that holds the names.
void tst_ControlSignals::classesCarryTheNamesTheLayoutsUse_data()
{
    QTest::addColumn<const QMetaObject *>("meta");
    QTest::addColumn<QByteArray>("name");
    const std::pair<const QMetaObject *, const char *> classes[] = {
        {&TJumper::staticMetaObject, "TJumper"},
        {&TTwoJumper::staticMetaObject, "TTwoJumper"},
        {&TThreeJumper::staticMetaObject, "TThreeJumper"},
        {&TRadioPanel::staticMetaObject, "TRadioPanel"},
        {&TBoardHighlight::staticMetaObject, "TBoardHighlight"},
        {&TBoardImage::staticMetaObject, "TBoardImage"},
        {&TPopupForm::staticMetaObject, "TPopupForm"},
        {&TMenuItem::staticMetaObject, "TMenuItem"},
    };
    // The name serves both as the row's label and as the expected value, so a failure report shows
    // at once which class was renamed.
    for (const auto &[meta, name] : classes)
        QTest::newRow(name) << meta << QByteArray(name);
}

void tst_ControlSignals::classesCarryTheNamesTheLayoutsUse()
{
    QFETCH(const QMetaObject *, meta);
    QFETCH(QByteArray, name);
    QCOMPARE(QByteArray(meta->className()), name);
}

void tst_ControlSignals::propertiesAnnounceARealChangeOnce_data()
{
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("other");
    QTest::addColumn<Ref>("ref");

    // Rows that need no component leave ref at None and pass their value directly; the others pass
    // an invalid variant, which the test replaces. The label is built from both names, for example
    // "TTwoJumper.Closed".
    auto row = [](const char *cls, const char *prop, QVariant other, Ref ref = Ref::None) {
        QTest::addRow("%s.%s", cls, prop) << QByteArray(cls) << QByteArray(prop) << other << ref;
    };
    // These five properties are run on both jumper classes, since makeControl builds the two
    // concrete ones and not TJumper itself.
    for (const char *jumper : {"TTwoJumper", "TThreeJumper"}) {
        row(jumper, "Orientation", QVariant::fromValue(otLeft));
        row(jumper, "BaseColor", QVariant(0x00FF00u));
        row(jumper, "PinColor", QVariant(0x0000FFu));
        row(jumper, "JumperColor", QVariant(0xFF0000u));
        row(jumper, "BorderStyle", QVariant::fromValue(SetupCtrls::bsNone));
    }
    // Every value from here on must differ from what a newly made control holds. A row that
    // repeated the default would count no signal where one is expected.
    row("TTwoJumper", "Closed", true);
    row("TThreeJumper", "JumperState", QVariant::fromValue(jsRight));
    row("TThreeJumper", "AllowOpen", false);
    row("TRadioPanel", "RadioEnabled", true);
    row("TRadioPanel", "Lines", QStringList{"first", "second"});
    row("TRadioPanel", "MemoHeight", 80);
    // Enum and set values are wrapped under their exact type, because the test compares the
    // variant it wrote with the variant it reads back.
    row("TRadioPanel", "FinalAnchors", QVariant::fromValue(TAnchors(akLeft | akBottom)));
    row("TRadioPanel", "Anchors", QVariant::fromValue(TAnchors(akRight | akTop)));
    row("TRadioPanel", "Color", QVariant(0x00FFFFu));
    row("TBoardHighlight", "CreatePopup", false);
    row("TBoardHighlight", "HighlightType", QVariant::fromValue(htCalibration));
    row("TBoardHighlight", "Title", QStringLiteral("&IRQ"));
    row("TBoardHighlight", "RadioPanel", QVariant(), Ref::Panel);
    row("TBoardImage", "First", QVariant(), Ref::Circle);
    row("TBoardImage", "Menu", QVariant(), Ref::MenuBar);
    row("TBoardImage", "CenterOnForm", false);
    row("TBoardImage", "Scale", false);
    row("TBoardImage", "AutoSize", false);
    row("TBoardImage", "Center", true);
    row("TBoardImage", "Picture", plain(Qt::red));
    row("TBoardImage", "Stretch", true);
    row("TBoardImage", "Transparent", true);
    row("TPopupForm", "Entered", true);
    row("TMenuItem", "Checked", true);
}

// Writing the value a property already has announces nothing; a new value is announced once,
// carrying the value, and writing it again announces nothing more.
void tst_ControlSignals::propertiesAnnounceARealChangeOnce()
{
    QFETCH(QByteArray, className);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, other);
    QFETCH(Ref, ref);
    // Declared before the control and the spy: it is destroyed last and takes the control, and a
    // component made for ref, with it.
    QWidget window;
    QObject *control = makeControl(className, &window);
    QVERIFY(control);
    // A class that lacked Q_OBJECT would report its base class's name here, and its own properties
    // and signals would be out of reach below.
    QCOMPARE(QByteArray(control->metaObject()->className()), className);
    if (ref != Ref::None)
        other = makeRef(ref, &window);

    // An unknown name gives index -1 and from that an invalid property, which the next check
    // catches. Without it a misspelt row would go on to setProperty, which makes a dynamic
    // property for a name the class doesn't declare.
    const QMetaProperty meta =
        control->metaObject()->property(control->metaObject()->indexOfProperty(property));
    QVERIFY(meta.isValid());
    QVERIFY2(meta.hasNotifySignal(), "no change signal");
    QSignalSpy spy(control, meta.notifySignal());
    QVERIFY(spy.isValid());

    // setProperty returns true only for a declared property that accepted the value's type, so a
    // failed conversion can't pass for a silent write.
    QVERIFY(control->setProperty(property, control->property(property)));
    QCOMPARE(spy.count(), 0);

    QVERIFY(control->setProperty(property, other));
    QCOMPARE(control->property(property), other);
    QCOMPARE(spy.count(), 1);
    // A signal may also carry no argument; then only its count is checked.
    if (meta.notifySignal().parameterCount() == 1)
        QCOMPARE(spy.at(0).at(0), other);

    QVERIFY(control->setProperty(property, other));
    QCOMPARE(spy.count(), 1);
}

// The handlers run synchronously inside the emitting call, as sender and receiver share a thread,
// so the log keeps the true order of the steps.
void tst_ControlSignals::jumperAnnouncesItsClickAfterTheCapMovedAndBeforeOnClick()
{
    QWidget window;
    auto *two = new TTwoJumper(&window);
    auto *three = new TThreeJumper(&window);
    // Clear of the first jumper, so that each click lands on the one it is meant for.
    three->move(50, 0);
    QStringList log;
    connect(two, &TTwoJumper::closedChanged, this,
            [&](bool c) { log << "closed " + QString::number(c); });
    // Reads the state at the moment of the signal instead of taking it from an argument: "two
    // clicked 1" can appear only if the cap had already moved.
    connect(two, &TJumper::clicked, this,
            [&] { log << "two clicked " + QString::number(two->Closed()); });
    two->setOnClick([&](QObject *) { log << QStringLiteral("two OnClick"); });
    connect(three, &TThreeJumper::jumperStateChanged, this,
            [&](TJumperState s) { log << "state " + QString::number(int(s)); });
    connect(three, &TJumper::clicked, this, [&] { log << QStringLiteral("three clicked"); });
    three->setOnClick([&](QObject *) { log << QStringLiteral("three OnClick"); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(two, Qt::LeftButton);
    QTest::mouseClick(two, Qt::RightButton); // not a click
    QTest::mouseClick(three, Qt::LeftButton);
    // The right click adds nothing between the two groups. "state 1" is the left position, the
    // first one a click gives an open three-pin jumper.
    QCOMPARE(log, (QStringList{"closed 1", "two clicked 1", "two OnClick", "state 1",
                               "three clicked", "three OnClick"}));

    // A press outside and a release over the jumper is no click either.
    log.clear();
    // The point (150, 150) lies below and to the right of both jumpers, so the press goes to the
    // bare window and the jumper sees a release with no press of its own.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(150, 150));
    QTest::mouseRelease(two, Qt::LeftButton);
    QVERIFY(log.isEmpty());
}

// The class is declared in this .cpp file, so its generated meta-object code has to be included at
// the end, after the declaration.
QTEST_MAIN(tst_ControlSignals)
#include "tst_controlsignals.moc"
