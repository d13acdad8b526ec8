#pragma once

#include "cardsettings.h"
#include "jumperrules.h"

#include <QRect>
#include <QString>
#include <span>

// Where the setup window's option panels draw the card's jumpers and their labels, group by
// group, in pixels of the panel at 96 dots per inch: what a picture of the settings needs
// without building the window. The window's stored layout holds the same (a test compares them).
// The table is constant data: reading it costs the window's start nothing.
namespace jumpermodel {

// The side of the card the top of a jumper's drawing faces.
enum class Orientation : quint8 { Up, Down, Left, Right };

// What a jumper stands for in its group.
enum class Role : quint8 {
    BaseBit,     // index: the address bit
    Irq,         // index: its place in the list's items 1 to 11, from 0
    DacTenVolt,  // index: 0 for output A, 1 for B
    DacFiveVolt, // index: as DacTenVolt
    InputMode,
    AdUnipolar,
    AdGain,
    Power,
};

struct Jumper
{
    const char *name; // the component name in the window
    int pins;
    Orientation orientation;
    QRect rect;
    const char *label; // what it sets on the card, as a screen reader says it
    int tag;
    Role role;
    int index;
    // Three pins: where a screen reader says the cap sits on the drawing's left pair (Cap::Left)
    // and on its right pair, by the labels printed beside those pins. Null where the drawing has
    // no labels: the reader then names the side of the screen the cap sits on.
    const char *onLeftPair = nullptr;
    const char *onRightPair = nullptr;
};

struct Label
{
    const char *name;
    QRect rect;       // an empty size: as large as its text needs
    const char *text; // UTF-8
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
};

enum class GroupId : quint8 { Base, Irq, DacRange, InputMode, AdRange, Power };

struct Group
{
    GroupId id;
    const char *panel;               // the component name of its panel
    const char *title;               // as its popup's caption reads
    std::span<const Jumper> jumpers; // in the panel's order, bottom first
    std::span<const Label> labels;   // the labels of its jumpers, in the panel's order
};

// The groups with a value, in the order of the window's panels.
std::span<const Group> layout();

// The jumper of that name, or null.
const Jumper *findJumper(const QString &name);

// Where the jumper's cap sits with these settings.
Cap capFor(const CardSettings &settings, const Jumper &jumper);

// The settings of a fresh plan: each group at the item its list starts on when its popup first
// shows it (address 300, IRQ 5, both outputs 0-10 V, differential inputs, +-5 V and bus power).
// This is what is saved, exported and checked for a list that has no selection yet.
CardSettings settingsAtStart();

// What the window's jumpers show when it opens, before any list has a selection: the settings
// above but for the DAC jumpers, which are drawn at 0-5 V until their panel is first entered.
CardSettings drawingAtStart();

// The card maker's and the card's names, as the window's title line gives them.
QString companyName();
QString cardName();

} // namespace jumpermodel
