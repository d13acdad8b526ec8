#pragma once

#include <QStringList>

// The items of the setup window's lists, word for word, so that a program without that window
// (the sample program's check) tells a value as the user chose it. Index i of each list is item
// i of the window's list and the value CardSettings keeps for that group.
namespace listitems {

QStringList irq();       // "IRQs Disabled", "IRQ 3", ... "IRQ 15"
QStringList dacARange(); // "DAC A: 0-10V", "DAC A: 0-5V"
QStringList dacBRange(); // "DAC B: 0-10V", "DAC B: 0-5V"
QStringList inputMode(); // "8 Channel Differential mode", "16 Channel Single Ended mode"
QStringList adRange();   // "±5V", "±10V", "0-10V", "0-10V(Low Res)"
QStringList power();     // "Bus Power", "External Power", "DC/DC On Board"

// The item's text; an item the list does not have gives an empty text.
QString text(const QStringList &items, int item);

} // namespace listitems
