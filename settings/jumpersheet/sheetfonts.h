#pragma once

#include <QFont>

// The sheet's faces: one sans-serif family, its letters set one glyph each so that a PDF
// reader gives the text back as it was written.

// The font of the panels' labels on the sheet, in panel pixels.
QFont sheetLabelFont();

// The font of the sheet's own text: its heading, the groups' titles and values, the legend.
QFont sheetTextFont(double points, bool bold = false);
