#include "floattext.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The digits of a scientific text from std::to_chars, "d.ddde+xx" or "de-xx", without the point
// into digits; returns their count and sets exponent.
int scientificDigits(const char *text, const char *end, char *digits, int &exponent)
{
    int count = 0;
    const char *p = text;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.')
            digits[count++] = *p;
    }
    ++p; // 'e'
    const bool negative = *p == '-';
    ++p; // the sign, which to_chars always writes
    int value = 0;
    for (; p < end; ++p)
        value = value * 10 + (*p - '0');
    exponent = negative ? -value : value;
    return count;
}

} // namespace

int floatToChars(double value, char *out)
{
    char *p = out;
    if (std::isnan(value)) {
        std::memcpy(p, "NAN", 3);
        return 3;
    }
    if (std::isinf(value)) {
        if (value < 0)
            *p++ = '-';
        std::memcpy(p, "INF", 3);
        return int(p - out) + 3;
    }
    if (value == 0) {
        *p = '0';
        return 1;
    }

    // Fifteen significant digits, the exact binary value rounded once (halves to even). The
    // shortest text that reads back as the same double is those digits without trailing zeros
    // when it has fifteen digits or fewer: a double's spacing is finer than the fifteenth digit's
    // step, so no other fifteen-digit number lies as near. Below the smallest normal double the
    // spacing is coarser, and there, as for a shortest text of 16 or 17 digits, the digits come
    // from rounding the exact value to fifteen.
    const double magnitude = std::fabs(value);
    char text[32];
    char digits[20];
    int exponent = 0;
    int count = 0;
    if (magnitude >= DBL_MIN) {
        const std::to_chars_result shortest =
            std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
        count = scientificDigits(text, shortest.ptr, digits, exponent);
    }
    if (count == 0 || count > 15) {
        const std::to_chars_result rounded =
            std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14);
        count = scientificDigits(text, rounded.ptr, digits, exponent);
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;

    if (value < 0)
        *p++ = '-';
    if (exponent < -5 || exponent >= 15) {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, size_t(count - 1));
            p += count - 1;
        }
        *p++ = 'E';
        const std::to_chars_result written = std::to_chars(p, out + MaxFloatChars, exponent);
        return int(written.ptr - out);
    }
    if (exponent < 0) {
        *p++ = '0';
        *p++ = '.';
        for (int k = -exponent - 1; k > 0; --k)
            *p++ = '0';
        std::memcpy(p, digits, size_t(count));
        return int(p - out) + count;
    }
    const int whole = exponent + 1;
    if (count <= whole) {
        std::memcpy(p, digits, size_t(count));
        p += count;
        for (int k = whole - count; k > 0; --k)
            *p++ = '0';
        return int(p - out);
    }
    std::memcpy(p, digits, size_t(whole));
    p += whole;
    *p++ = '.';
    std::memcpy(p, digits + whole, size_t(count - whole));
    return int(p - out) + count - whole;
}

QString floatToText(double value, const QLocale &locale)
{
    char text[MaxFloatChars];
    QString result = QString::fromLatin1(text, floatToChars(value, text));
    const QString point = locale.decimalPoint();
    if (point != QLatin1String("."))
        result.replace(QLatin1Char('.'), point);
    return result;
}
