#pragma once

#include <QLocale>
#include <QString>

// A double in the general text form: up to 15 significant digits, no trailing zeros, no
// separator for whole numbers, the locale's decimal separator, and exponent form below 0.00001
// or from 10^15 in magnitude ("1E-6", "1.5E20").
QString floatToText(double value, const QLocale &locale = QLocale());
