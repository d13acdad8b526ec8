#pragma once

#include "simulatedcard.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>

#include <cstdint>

// Helpers the tests of the sample window, its chart and its log share.

// Under a window manager on a loaded machine a window may take some seconds to appear.
constexpr int WindowWait = 30000;

// A card whose input k stands at (k - 8) * 0.625 V: raw k * 4096 with the 10 V bipolar range.
inline dalvex::CardConfig steppedCard(uint8_t configuration)
{
    dalvex::CardConfig card = dalvex::CardConfig::builtIn();
    card.configuration = configuration;
    for (int ch = 0; ch < 16; ++ch)
        card.inputs[ch] = {(ch - 8) * 0.625, 0, 0, -1};
    // Calibration words whose trims leave the inputs exact (0x80: no correction).
    card.eeprom[7] = 0x1280;
    card.eeprom[15] = 0x3480;
    card.eeprom[16] = 0x5681;
    card.eeprom[18] = 0x787F;
    return card;
}

// The error boxes the window shows at the moment.
inline QList<QMessageBox *> errorBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            boxes.append(box);
    return boxes;
}
