/*
 * Checks that the jumper model agrees with the window layout stored in a Designer file, without
 * creating the window. The XML is parsed once, before the first test, into a flat list in document
 * order, which the tests then only read. A group is matched to its widgets through its panel's
 * name, and the jumpers and labels inside it by position, so a changed order fails just as a
 * changed value does. Small converters turn the stored property texts into the model's own types
 * before they are compared.
 */
#include "jumperlayout.h"
#include "listitems.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <QtTest>

using namespace jumpermodel;

namespace {
// One widget of the stored layout: its class, name, parent and the properties set on it.
struct StoredWidget
{
    QString className;
    QString name;
    QString parent;
    QRect geometry;
    QMap<QString, QString> properties; // the value's text: a string, number, enum or set
    QStringList items;                 // a list box's items
};

// The widgets of a Designer file in document order, the order the window creates them in.
QList<StoredWidget> readLayout(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<StoredWidget> widgets;
    // Works as a stack of the widgets whose end tag is still to come. The last one is the parent
    // of a widget that starts now and receives the properties read meanwhile. Indexes are kept,
    // not pointers, because appending to widgets may move its elements.
    QList<qsizetype> open; // indexes into widgets
    QString property;
    QString itemProperty;
    int items = 0; // inside a list box's items, whose texts are not the widget's
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView tag = xml.name();
        if (xml.isStartElement()) {
            if (tag == u"widget") {
                StoredWidget widget;
                widget.className = xml.attributes().value("class").toString();
                widget.name = xml.attributes().value("name").toString();
                if (!open.isEmpty())
                    widget.parent = widgets[open.last()].name;
                widgets.append(widget);
                open.append(widgets.size() - 1);
            } else if (tag == u"item") {
                ++items;
            } else if (tag == u"property" && items) {
                // An item's property name is kept apart from the widget's own. While items are
                // read, property is empty, cleared at the end of the widget's last property, so
                // the last branch below cannot store an item's string as a property of the list
                // box.
                itemProperty = xml.attributes().value("name").toString();
            } else if (tag == u"string" && items && itemProperty == u"text" && !open.isEmpty()) {
                widgets[open.last()].items.append(xml.readElementText());
            } else if (tag == u"property" && !items) {
                property = xml.attributes().value("name").toString();
            } else if (tag == u"rect" && property == u"geometry" && !open.isEmpty()) {
                // The four numbers may come in any order, and one that is absent counts as 0. The
                // loop stops on the rect's end tag, from where the outer loop reads on.
                QMap<QString, int> r;
                while (xml.readNextStartElement())
                    r[xml.name().toString()] = xml.readElementText().toInt();
                widgets[open.last()].geometry = QRect(r["x"], r["y"], r["width"], r["height"]);
            } else if (!property.isEmpty() && !open.isEmpty() &&
                       (tag == u"string" || tag == u"number" || tag == u"bool" || tag == u"enum" ||
                        tag == u"set")) {
                widgets[open.last()].properties.insert(property, xml.readElementText());
            }
        } else if (xml.isEndElement()) {
            // Elements taken by readElementText never get here, since it consumes their end tag
            // too. Clearing the name when its property ends keeps a later string that belongs to
            // no property from being stored under it.
            if (tag == u"widget")
                open.removeLast();
            else if (tag == u"item")
                --items;
            else if (tag == u"property")
                (items ? itemProperty : property).clear();
        }
    }
    // Malformed XML still returns the widgets read up to that point, so a caller has to look at
    // error and not at the list.
    if (xml.hasError())
        *error = xml.errorString();
    return widgets;
}

Qt::Alignment alignmentOf(const QString &set)
{
    if (set.isEmpty())
        return Qt::AlignLeft | Qt::AlignVCenter; // a label's own default
    static const QMap<QString, Qt::Alignment> flags = {
        {"Qt::AlignLeft", Qt::AlignLeft},       {"Qt::AlignRight", Qt::AlignRight},
        {"Qt::AlignHCenter", Qt::AlignHCenter}, {"Qt::AlignTop", Qt::AlignTop},
        {"Qt::AlignBottom", Qt::AlignBottom},   {"Qt::AlignVCenter", Qt::AlignVCenter},
        {"Qt::AlignCenter", Qt::AlignCenter}};
    Qt::Alignment alignment;
    // "Qt::AlignRight|Qt::AlignVCenter" is split into two names whose flags are combined. A name
    // that is not in the table adds no flag.
    for (const QString &flag : set.split('|'))
        alignment |= flags.value(flag.trimmed());
    return alignment;
}

Orientation orientationOf(const QString &value)
{
    // Only the ending is compared, so the stored value may carry a scope in front of it. An absent
    // property, like any other text, falls through to Up.
    if (value.endsWith("otDown"))
        return Orientation::Down;
    if (value.endsWith("otLeft"))
        return Orientation::Left;
    if (value.endsWith("otRight"))
        return Orientation::Right;
    return Orientation::Up;
}

// Where a stored jumper's cap sits: a two-pin jumper is open unless stored closed.
Cap storedCap(const StoredWidget &jumper)
{
    if (jumper.className == "TTwoJumper")
        return jumper.properties.value("Closed") == "true" ? Cap::Closed : Cap::Open;
    // An absent or different state falls through to Open, just as a two-pin jumper without a
    // stored "true" does.
    const QString state = jumper.properties.value("JumperState");
    if (state.endsWith("jsLeft"))
        return Cap::Left;
    if (state.endsWith("jsRight"))
        return Cap::Right;
    return Cap::Open;
}
} // namespace

class tst_JumperLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyGroupsJumpersAreThoseOfItsPanel_data();
    void everyGroupsJumpersAreThoseOfItsPanel();
    void everyGroupsLabelsAreThoseOfItsPanel_data();
    void everyGroupsLabelsAreThoseOfItsPanel();
    void everyGroupIsTitledAsItsCircle();
    void everyListHoldsTheItemsTheSheetNames_data();
    void everyListHoldsTheItemsTheSheetNames();
    void startSettingsAreWhatTheStoredJumpersShow();

private:
    QList<StoredWidget> childrenOf(const QString &panel, QStringList classes) const;
    const Group &group(int index) const { return layout()[index]; }

    QList<StoredWidget> m_stored;
};

void tst_JumperLayout::initTestCase()
{
    QString error;
    m_stored = readLayout(QStringLiteral(SETUP_WINDOW_LAYOUT), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A lower bound, so that a file which parses without error but holds hardly any widgets stops
    // the run here. When initTestCase fails, Qt Test runs none of the test functions.
    QVERIFY(m_stored.size() > 50);
}

QList<StoredWidget> tst_JumperLayout::childrenOf(const QString &panel, QStringList classes) const
{
    QList<StoredWidget> children;
    for (const StoredWidget &widget : m_stored) {
        // parent is the innermost enclosing widget, so only direct children match. Document order
        // is kept, which the comparisons by position rely on.
        if (widget.parent == panel && classes.contains(widget.className))
            children.append(widget);
    }
    return children;
}

void tst_JumperLayout::everyGroupsJumpersAreThoseOfItsPanel_data()
{
    QTest::addColumn<int>("group");
    // The row carries the group's index and is named after its panel, so a failure report tells
    // which panel differs.
    for (int i = 0; i < int(layout().size()); ++i)
        QTest::newRow(group(i).panel) << i;
}

void tst_JumperLayout::everyGroupsJumpersAreThoseOfItsPanel()
{
    QFETCH(int, group);
    // The fetched variable hides the method of the same name, hence this->.
    const Group &modelled = this->group(group);
    const QList<StoredWidget> stored =
        childrenOf(QString::fromLatin1(modelled.panel), {"TTwoJumper", "TThreeJumper"});
    // Comes before the loop because a failed QCOMPARE leaves the function: past this line, every
    // index into stored is valid in the model too.
    QCOMPARE(size_t(stored.size()), modelled.jumpers.size());
    for (int i = 0; i < stored.size(); ++i) {
        const StoredWidget &s = stored[i];
        const Jumper &m = modelled.jumpers[i];
        QCOMPARE(QString::fromLatin1(m.name), s.name);
        QCOMPARE(m.pins, s.className == "TThreeJumper" ? 3 : 2);
        QCOMPARE(m.rect, s.geometry);
        QCOMPARE(m.orientation, orientationOf(s.properties.value("Orientation")));
        // A jumper without a stored Tag is expected to have tag 0 in the model.
        QCOMPARE(m.tag, s.properties.value("Tag", "0").toInt());
    }
}

void tst_JumperLayout::everyGroupsLabelsAreThoseOfItsPanel_data()
{
    everyGroupsJumpersAreThoseOfItsPanel_data();
}

void tst_JumperLayout::everyGroupsLabelsAreThoseOfItsPanel()
{
    QFETCH(int, group);
    const Group &modelled = this->group(group);
    QList<StoredWidget> stored = childrenOf(QString::fromLatin1(modelled.panel), {"QLabel"});
    // The address feedback is the edit's, not a jumper's label, and starts empty.
    stored.removeIf([](const StoredWidget &w) { return w.properties.value("text").isEmpty(); });
    QCOMPARE(size_t(stored.size()), modelled.labels.size());
    for (int i = 0; i < stored.size(); ++i) {
        const StoredWidget &s = stored[i];
        const Label &m = modelled.labels[i];
        QCOMPARE(QString::fromLatin1(m.name), s.name);
        QCOMPARE(QString::fromUtf8(m.text), s.properties.value("text"));
        QCOMPARE(m.rect, s.geometry);
        QCOMPARE(m.alignment, alignmentOf(s.properties.value("alignment")));
        // A label without a stored wordWrap compares as not wrapped.
        QCOMPARE(m.wordWrap, s.properties.value("wordWrap") == "true");
    }
}

void tst_JumperLayout::everyGroupIsTitledAsItsCircle()
{
    QStringList circleTitles;
    for (const StoredWidget &widget : m_stored) {
        // The ampersand marks a shortcut letter in the title and is no part of the text shown.
        if (widget.className == "TBoardHighlight")
            circleTitles << widget.properties.value("Title").remove('&');
    }
    // Works in one direction only: each group needs a circle with its title, while a circle
    // without a group passes.
    for (const Group &modelled : layout())
        QVERIFY2(circleTitles.contains(QString::fromUtf8(modelled.title)), modelled.title);
}

// The sheet and the settings file name a value by these words, without the window.
void tst_JumperLayout::everyListHoldsTheItemsTheSheetNames_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("IRQ") << "IRQCombo" << listitems::irq();
    QTest::newRow("DAC A") << "DACRangeBoxA" << listitems::dacARange();
    QTest::newRow("DAC B") << "DACRangeBoxB" << listitems::dacBRange();
    QTest::newRow("input mode") << "SEDiffBox" << listitems::inputMode();
    QTest::newRow("A/D range") << "ADRangeBox" << listitems::adRange();
    QTest::newRow("power") << "ComboBox1" << listitems::power();
}

void tst_JumperLayout::everyListHoldsTheItemsTheSheetNames()
{
    QFETCH(QString, list);
    QFETCH(QStringList, items);
    const auto stored = std::find_if(m_stored.cbegin(), m_stored.cend(),
                                     [&list](const StoredWidget &w) { return w.name == list; });
    QVERIFY(stored != m_stored.cend());
    // Compares the order as well as the words, since the settings refer to a list's entry by its
    // index.
    QCOMPARE(stored->items, items);
}

void tst_JumperLayout::startSettingsAreWhatTheStoredJumpersShow()
{
    const CardSettings start = drawingAtStart();
    int compared = 0;
    for (const StoredWidget &widget : m_stored) {
        // Goes through all stored widgets and lets the model's lookup pick the jumpers; a name it
        // does not know gives null and is passed over.
        if (const Jumper *jumper = findJumper(widget.name)) {
            QCOMPARE(storedCap(widget), capFor(start, *jumper));
            ++compared;
        }
    }
    // Without this count the test would also pass if the lookup found no jumper at all, or only
    // some of them.
    QCOMPARE(compared, 28);
}

// No QGuiApplication is needed, because the widgets are read as XML and never created.
QTEST_GUILESS_MAIN(tst_JumperLayout)
#include "tst_jumperlayout.moc"
