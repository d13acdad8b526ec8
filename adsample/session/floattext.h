#pragma once

#include <QLocale>
#include <QString>

// A double in the general text form: up to 15 significant digits, no trailing zeros, no
// separator for whole numbers, the locale's decimal separator, and exponent form below 0.00001
// or from 10^15 in magnitude ("1E-6", "1.5E20").
QString floatToText(double value, const QLocale &locale = QLocale());

// The most characters floatToChars() writes: "-1.23456789012345E-308".
inline constexpr int MaxFloatChars = 24;

// The same text as floatToText() with a point for the separator, written as ASCII into out
// (room for MaxFloatChars); returns the number of characters, with no terminating null. For a
// caller that writes many numbers, as the CSV log does at every poll.
int floatToChars(double value, char *out);
