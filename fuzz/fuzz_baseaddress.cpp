// The typed base address against a plain model of hexadecimal text: a non-empty run of the
// digits 0-9, A-F, a-f whose value, leading zeros aside, has at most eight digits.
#include "baseaddress.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// The input as text: an odd first byte reads the rest as UTF-16 code units (any character, lone
// surrogates included), an even one as Latin-1 (what typing plain keys gives).
QString textOf(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    if (data[0] & 1) {
        QString text;
        for (size_t i = 1; i + 1 < size; i += 2)
            text.append(QChar(char16_t(data[i] | data[i + 1] << 8)));
        return text;
    }
    return QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
}

std::optional<quint32> model(const QString &text)
{
    static const QString digits = QStringLiteral("0123456789abcdef");
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    int significant = 0;
    for (QChar c : text) {
        const qsizetype digit = digits.indexOf(c, 0, Qt::CaseInsensitive);
        if (digit < 0 || c.unicode() > 0x7F) // case folding must not admit other letters
            return std::nullopt;
        if (significant > 0 || digit > 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        value = value * 16 + quint64(digit);
    }
    return quint32(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textOf(data, size);
    const std::optional<quint32> parsed = parseHexAddress(text);
    const std::optional<quint32> expected = model(text);
    if (parsed != expected)
        std::abort();
    if (parsed) {
        // Shown form: upper case without leading zeros; it reads back as the same value and is
        // what the typed text normalises to.
        const QString shown = hexText(*parsed);
        if (parseHexAddress(shown) != parsed || shown != shown.toUpper() ||
            (shown.size() > 1 && shown.startsWith(QLatin1Char('0'))) ||
            normalisedHexText(text) != shown)
            std::abort();
    }
    return 0;
}
