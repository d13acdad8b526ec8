#pragma once

#include <QFont>

// The sheet's faces. Its letters are set one glyph each: shaping would set "fi" and "fl" as
// ligature glyphs, which a PDF reader gives back as U+FB01 and U+FB02, so searching or copying
// the sheet's text would not find "configuration" or "fitted". Latin text needs no shaping to look
// right.

// The font of the panels' labels on the sheet, in panel pixels.
QFont sheetLabelFont();

// The font of the sheet's own text: its heading, the groups' titles and values, the legend.
QFont sheetTextFont(double points, bool bold = false);
