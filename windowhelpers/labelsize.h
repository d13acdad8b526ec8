#pragma once

#include <QSize>

class QLabel;

namespace windowhelpers {

// The size a plain label of one line, without frame, margin or indent, asks for, as its size hint
// gives it: the box of its text. Measured with one text layout, where the hint lays the text out
// three times (for its smallest size as well); windows that fit many such labels to their text
// while they are built use this.
QSize oneLineTextSize(const QLabel *label);

} // namespace windowhelpers
