#pragma once

#include "jumpersheet.h"

#include <QRectF>

class QPainter;

// Paints one jumper with the figures of its own drawing, in the coordinates of its panel.
void paintSheetJumper(QPainter &painter, const JumperSheet::Jumper &jumper);

// Paints the sheet into the painter's device, filling pageRect (device pixels).
void paintJumperSheet(QPainter &painter, const QRectF &pageRect, const JumperSheet &sheet);
