#pragma once

#include <QFont>

// The face for large display text, 12 points and up: the title line and the help window. It is
// drawn without hinting. At such sizes hinting hardly moves an outline on the pixel grid, while
// every glyph it hints costs the font engine several times an unhinted one, and the help window
// measures far more of its text than it first shows.
inline QFont unhinted(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
