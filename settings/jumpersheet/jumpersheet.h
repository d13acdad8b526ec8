#pragma once

#include "cardsettings.h"
#include "figures/publishedtypes.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QRect>
#include <QString>

// A one-page sheet for the bench: the card's name, the date and, for each option group with a
// value, its title, the value in words and its jumpers drawn as the popup draws them, with the
// panel's labels beside them. Everything is painted with vector figures and text, so the sheet is
// sharp at any size, and caps, pins and bases differ in outline and hatching as well as colour,
// so that it reads the same printed in black and white.
struct JumperSheet
{
    struct Jumper
    {
        QRect geometry; // in the panel, pixels at 96 dots per inch
        bool threePin = false;
        bool closed = false;                                 // two-pin
        SetupCtrls::TJumperState state = SetupCtrls::jsOpen; // three-pin
        SetupCtrls::TOrientationType orientation = SetupCtrls::otUp;
        QColor base, pin, cap;
        bool outlined = true;
    };
    struct Label
    {
        QRect geometry; // the panel's label, grown where the sheet's font needs more room
        QString text;
        Qt::Alignment alignment;
        bool wordWrap = false;
    };
    struct Group
    {
        QString title;
        QStringList value; // one line each
        QList<Jumper> jumpers;
        QList<Label> labels;
    };

    QString cardName;
    QDate date;
    QList<Group> groups;
    QStringList checkLines; // how to check the fitted card (see cardCheckLines)
};

// The sheet of the settings, drawn from the jumper model's layout of the window's panels;
// settingsFile is the file they were saved to or opened from, if any.
JumperSheet jumperSheetOf(const CardSettings &settings, const QDate &date,
                          const QString &settingsFile = QString());

// A panel label's box on the sheet: its box in the window, grown as its alignment grows it until
// the text in sheetLabelFont() fits whole. The sheet's font is not the window's, so a label
// sized to its text in the window may be too narrow for it on the sheet.
QRect sheetLabelBox(const QRect &geometry, Qt::Alignment alignment, bool wordWrap,
                    const QString &text);

// The sheet's words, translated in the context "JumperSheet".
QString sheetText(const char *text);
