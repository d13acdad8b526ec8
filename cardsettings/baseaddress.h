#pragma once

#include <QString>
#include <optional>

// The card decodes address bits 5 to 9 from its jumpers; every other bit is fixed.
constexpr quint32 kBaseAddressMask = 0x3E0;

// A typed base address: ASCII hex digits only (no blank, sign or prefix), any number of leading
// zeros, at most FFFFFFFF. Anything else gives no value.
std::optional<quint32> parseHexAddress(const QString &text);

// Whether the text is hexadecimal digits only, however many: a text that is, but gives no value
// from parseHexAddress, is too large rather than no hexadecimal address at all.
bool isHexDigits(const QString &text);

// Upper-case hex without leading zeros, "0" for zero.
QString hexText(quint32 value);

// The text as the user meant it: leading zeros dropped, upper case, "0" for zeros only.
QString normalisedHexText(const QString &text);
