#include "floattext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The digits of a scientific text from std::to_chars, "d.ddde+xx", without the point into
// digits; returns their count and sets exponent.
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

// An unsigned number of 128 bits in two halves, for the exact product below on any processor,
// 32-bit ones too.
struct Wide
{
    uint64_t high = 0;
    uint64_t low = 0;

    static Wide product(uint64_t a, uint64_t b)
    {
        const uint64_t mask = 0xFFFFFFFF;
        const uint64_t lowLow = (a & mask) * (b & mask);
        const uint64_t lowHigh = (a & mask) * (b >> 32);
        const uint64_t highLow = (a >> 32) * (b & mask);
        const uint64_t highHigh = (a >> 32) * (b >> 32);
        const uint64_t middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);
        return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
                (middle << 32) | (lowLow & mask)};
    }
    // The bits from bit shift up, shift from 1 to 63; false when they do not fit in 64 bits.
    bool shifted(int shift, uint64_t &result) const
    {
        if ((high >> shift) != 0)
            return false;
        result = (high << (64 - shift)) | (low >> shift);
        return true;
    }
    // Bit n, n from 0 to 63, and whether any bit below it is set.
    bool bit(int n) const { return ((low >> n) & 1) != 0; }
    bool anyBelow(int n) const { return n > 0 && (low << (64 - n)) != 0; }
};

// Writes value, below 10^8, as eight digits.
void writeEightDigits(char *out, uint32_t value)
{
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";
    for (int k = 6; k >= 0; k -= 2) {
        std::memcpy(out + k, pairs + 2 * (value % 100), 2);
        value /= 100;
    }
}

// Fifteen significant digits of magnitude, from 0.00001 up to 10^15, the range of a poll's volts,
// in integers alone: magnitude is m * 2^q exactly, so m * 5^k * 2^(k + q) is magnitude * 10^k,
// a fixed-point number of 128 bits whose whole part, at the k that gives fifteen digits, is
// rounded by the exact bits below it, halves to even. False for a magnitude outside the range.
bool fifteenDigitsExact(double magnitude, char *digits, int &exponent)
{
    static constexpr uint64_t Low = 100000000000000ULL; // 10^14
    static constexpr uint64_t High = 10 * Low;
    // The nearest doubles to 10^-5 up to 10^14, to find the magnitude's decimal exponent.
    static constexpr double bounds[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,
                                        1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};
    // 5^k for k from 0 to 19.
    static constexpr auto fivePowers = [] {
        std::array<uint64_t, 20> powers{1};
        for (size_t k = 1; k < powers.size(); ++k)
            powers[k] = powers[k - 1] * 5;
        return powers;
    }();
    if (!(magnitude >= bounds[0] && magnitude < 1e15))
        return false;
    uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binaryExponent = int(bits >> 52) - 1023; // a normal double: the range has no other
    const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int q = binaryExponent - 52;
    // floor(binaryExponent * log10(2)), then the bounds tell whether the power is one more.
    int power = (binaryExponent * 78913) >> 18;
    if (power < 14 && magnitude >= bounds[power + 6])
        ++power;
    if (power > -5 && magnitude < bounds[power + 5])
        --power;
    power = std::clamp(power, -5, 14);
    uint64_t whole = 0;
    bool halfBit = false;   // the bit worth half of the last digit
    bool belowHalf = false; // any bit below it
    // The bounds are not exact below 1: the whole part tells, and the power moves by one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int k = 14 - power;
        const Wide scaled = Wide::product(mantissa, fivePowers[k]);
        const int shift = -(k + q); // from 5 to about 50 in the range
        if (shift <= 0 || shift >= 64 || !scaled.shifted(shift, whole))
            return false;
        halfBit = scaled.bit(shift - 1);
        belowHalf = scaled.anyBelow(shift - 1);
        if (whole < Low && power > -5)
            --power;
        else if (whole >= High && power < 14)
            ++power;
        else
            break;
    }
    if (whole < Low || whole >= High)
        return false;
    if (halfBit && (belowHalf || (whole & 1)))
        ++whole;
    if (whole == High) {
        whole = Low;
        ++power;
    }
    const auto top = uint32_t(whole / 100000000); // 7 digits
    char eight[8];
    writeEightDigits(eight, top);
    std::memcpy(digits, eight + 1, 7);
    writeEightDigits(digits + 7, uint32_t(whole % 100000000));
    exponent = power;
    return true;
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

    // Fifteen significant digits, the exact binary value rounded once, halves to even.
    const double magnitude = std::fabs(value);
    char digits[20];
    int exponent = 0;
    int count = 15;
    if (!fifteenDigitsExact(magnitude, digits, exponent)) {
        char text[32];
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
