#include "floattext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

QString floatToText(double value, const QLocale &locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // Fifteen significant digits and the decimal exponent, rounded once by the C library.
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    QString digits = QString::fromLatin1(text, 1) + QString::fromLatin1(text + 2, 14);
    const int exponent = std::atoi(text + 17);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    const QString point = locale.decimalPoint();
    QString result = value < 0 ? QStringLiteral("-") : QString();
    if (exponent < -5 || exponent >= 15) {
        result += digits.left(1);
        if (digits.size() > 1)
            result += point + digits.mid(1);
        return result + QLatin1Char('E') + QString::number(exponent);
    }
    if (exponent < 0)
        return result + QLatin1Char('0') + point + QString(-exponent - 1, QLatin1Char('0')) +
               digits;
    const int whole = exponent + 1;
    if (digits.size() <= whole)
        return result + digits + QString(whole - digits.size(), QLatin1Char('0'));
    return result + digits.left(whole) + point + digits.mid(whole);
}
