/*
 * Turns typed hexadecimal text into a 32-bit address and back, with hexDigit deciding for both
 * parseHexAddress and isHexDigits what counts as a digit. A caller can thus tell text that is not
 * hexadecimal from a number that is too large.
 */
#include "baseaddress.h"

#include <algorithm>

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}
} // namespace

std::optional<quint32> parseHexAddress(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);
        // Checked after each digit, so value is at most FFFFFFFF before the next one and the
        // multiplication cannot overflow 64 bits.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return quint32(value);
}

bool isHexDigits(const QString &text)
{
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return hexDigit(c) >= 0; });
}

QString hexText(quint32 value)
{
    return QString::number(value, 16).toUpper();
}

QString normalisedHexText(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u'0')
        ++first;
    const QString rest = text.mid(first).toUpper();
    return rest.isEmpty() ? QStringLiteral("0") : rest;
}
