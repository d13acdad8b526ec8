/*
 * Builds both fonts through one helper, so that labels sized in pixels and text sized in points
 * share the same family, the same sans-serif fallback and unshaped letters.
 */
#include "sheetfonts.h"

namespace {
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
