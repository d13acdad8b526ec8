#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace startup {

// A font family the windows name, and installed faces of the same kind and widths to draw it
// with where it is missing, best first.
struct FamilyStandIns
{
    QString family;
    QStringList standIns;
};

// The families the programs' layouts and texts name that a Linux desktop seldom has: the
// classic 8-point dialog face of both windows, the setup program's title line and installed-cards
// list (Tahoma) and its help window (Verdana).
QList<FamilyStandIns> programFamilies();

// Draws each family of the table that is not installed with the first of its stand-ins that is,
// and returns the families it resolved that way. A font keeps asking for the family it names
// (QFont::family() is unchanged); only the face drawn is the stand-in. Resolving here, once,
// spares the font system its search for a fallback, through every installed face, for each such
// family at every style and script. Families that are installed, and families none of whose
// stand-ins is, are left to the font system. Call with the application object in place and
// before the windows are built; calling again changes nothing.
QStringList standInForMissingFamilies(const QList<FamilyStandIns> &table = programFamilies());

// Makes a program's dialog face the application's default font, so that what has no font of its
// own (the menus' drop-downs, message boxes, the buttons and text boxes of windows built in code)
// is drawn with the face the windows are already drawing, not with one more. Plain text in a
// script that needs no shaping (Latin) is laid out without it, from the face's character map
// and kerning table; scripts that need shaping still get it. Call before the windows are built,
// so that no window has to lay itself out again.
void useDialogFaceByDefault(QFont dialogFace);

} // namespace startup
