#include "sheetfonts.h"

namespace {
// The sheet's face with its letters one glyph each: shaping would set "fi" and "fl" as ligature
// glyphs, which a PDF reader gives back as U+FB01 and U+FB02, so searching or copying the sheet's
// text would not find "configuration" or "fitted". Latin text needs no shaping to look right.
QFont plainLetters(const QString &family)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}
} // namespace

QFont sheetLabelFont()
{
    QFont font = plainLetters(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11); // the window's 8-point text at 96 dots per inch
    return font;
}

QFont sheetTextFont(double points, bool bold)
{
    QFont font = plainLetters(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
