/*
 * Measures a label's text in the label's own font, within a roomy rectangle.
 */
#include "labelsize.h"

#include <QLabel>

namespace windowhelpers {

QSize oneLineTextSize(const QLabel *label)
{
    return label->fontMetrics()
        .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, label->text())
        .size();
}

} // namespace windowhelpers
