#include "formats/rtfreader.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Beyond this, characters of deeper groups are still read but take the innermost kept state.
constexpr int MaxGroupDepth = 256;
constexpr int MaxFontHalfPoints = 3276; // what word processors accept: 1638 pt

enum class Destination { Text, FontTable, ColorTable, Skip };

struct State
{
    Destination destination = Destination::Text;
    bool bold = false;
    int colorIndex = -1; // -1: the document's own text colour
    int fontIndex = -1;
    int halfPoints = 24;
    int unicodeSkip = 1;
    // Font table: the entry being read.
    int tableFont = -1;
};

struct ColorEntry
{
    int red = -1, green = -1, blue = -1; // -1: not given (the automatic colour)
};

class Reader
{
public:
    Reader(const QByteArray &input, QTextDocument *document)
        : m_in(input)
        , m_cursor(document)
    {
    }

    void run()
    {
        // One edit block for the whole document: the cursor then works out its place in the
        // laid-out line once at the end, not after every insertion, which laid out the growing
        // paragraph again each time.
        m_cursor.beginEditBlock();
        m_stack.push_back(State());
        while (m_pos < m_in.size()) {
            const char c = m_in.at(m_pos++);
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                controlWord();
                break;
            case '\r':
            case '\n':
                break; // line ends in the source are not text
            default:
                if (uchar(c) >= 0x80)
                    codePageCharacter(uchar(c));
                else if (state().destination == Destination::Text)
                    plainRun();
                else
                    character(char16_t(uchar(c)));
                break;
            }
        }
        flushText();
        m_cursor.endEditBlock();
    }

private:
    State &state() { return m_stack.back(); }

    // Bytes that stand for themselves in body text: ASCII other than the group braces, the
    // backslash and the source's line ends. A table, since every byte of the text asks.
    static constexpr std::array<bool, 256> PlainBytes = [] {
        std::array<bool, 256> plain{};
        for (int byte = 0; byte < 0x80; ++byte)
            plain[size_t(byte)] =
                byte != '{' && byte != '}' && byte != '\\' && byte != '\r' && byte != '\n';
        return plain;
    }();

    static bool isPlain(char c) { return PlainBytes[uchar(c)]; }

    // Body text is mostly plain ASCII between control words: the run that starts at the byte
    // just read is taken whole.
    void plainRun()
    {
        const qsizetype start = m_pos - 1;
        while (m_pos < m_in.size() && isPlain(m_in.at(m_pos)))
            ++m_pos;
        m_text.append(QLatin1StringView(m_in.constData() + start, m_pos - start));
    }

    void openGroup()
    {
        flushText();
        ++m_depth;
        if (m_depth < MaxGroupDepth)
            m_stack.push_back(state());
    }

    void closeGroup()
    {
        flushText();
        if (m_depth == 0)
            return; // a stray closing brace ends nothing
        if (state().destination == Destination::ColorTable && m_colorPending)
            finishColor();
        if (m_depth < MaxGroupDepth && m_stack.size() > 1)
            m_stack.pop_back();
        --m_depth;
    }

    // The number after a control word: optional minus, up to 10 digits, clamped to int range.
    std::optional<int> parameter()
    {
        bool negative = false;
        if (m_pos < m_in.size() && m_in.at(m_pos) == '-' && m_pos + 1 < m_in.size() &&
            isDigit(m_in.at(m_pos + 1))) {
            negative = true;
            ++m_pos;
        }
        if (m_pos >= m_in.size() || !isDigit(m_in.at(m_pos)))
            return std::nullopt;
        qint64 value = 0;
        int digits = 0;
        while (m_pos < m_in.size() && isDigit(m_in.at(m_pos))) {
            if (digits++ < 10)
                value = value * 10 + (m_in.at(m_pos) - '0');
            ++m_pos;
        }
        value = std::min<qint64>(value, std::numeric_limits<int>::max());
        return int(negative ? -value : value);
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void controlWord()
    {
        if (m_pos >= m_in.size())
            return; // a lone backslash at the end
        const char first = m_in.at(m_pos);
        if (!isLetter(first)) {
            ++m_pos;
            controlSymbol(first);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && isLetter(m_in.at(m_pos)) && m_pos - start < 32)
            ++m_pos;
        const std::string_view word(m_in.constData() + start, size_t(m_pos - start));
        const std::optional<int> param = parameter();
        if (m_pos < m_in.size() && m_in.at(m_pos) == ' ')
            ++m_pos; // the delimiting space belongs to the control word
        apply(word, param);
    }

    void controlSymbol(char symbol)
    {
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            character(uchar(symbol));
            break;
        case '~':
            character(0x00A0);
            break;
        case '_':
            character(0x2011);
            break;
        case '-':
            break; // optional hyphen
        case '*':
            state().destination = Destination::Skip;
            break;
        case '\'': {
            const int high = m_pos < m_in.size() ? hexValue(m_in.at(m_pos)) : -1;
            const int low = m_pos + 1 < m_in.size() ? hexValue(m_in.at(m_pos + 1)) : -1;
            if (high < 0 || low < 0)
                break;
            m_pos += 2;
            codePageCharacter(uchar(high * 16 + low));
            break;
        }
        case '\r':
        case '\n':
            paragraph(); // a backslash before a line end is a paragraph mark
            break;
        default:
            break;
        }
    }

    void apply(std::string_view word, std::optional<int> param)
    {
        State &s = state();
        const int value = param.value_or(1);
        if (word == "fonttbl") {
            s.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            s.destination = Destination::ColorTable;
            m_colors.clear();
            m_formats.clear();
            m_current = ColorEntry();
            m_colorPending = false;
        } else if (word == "stylesheet" || word == "info" || word == "pict" || word == "header" ||
                   word == "footer") {
            s.destination = Destination::Skip;
        } else if (s.destination == Destination::ColorTable) {
            const int channel = std::clamp(value, 0, 255);
            m_colorPending = true;
            if (word == "red")
                m_current.red = channel;
            else if (word == "green")
                m_current.green = channel;
            else if (word == "blue")
                m_current.blue = channel;
        } else if (word == "f") {
            if (s.destination == Destination::FontTable) {
                s.tableFont = value;
            } else {
                flushText(); // the text so far keeps the font it was written in
                s.fontIndex = value;
            }
        } else if (word == "deff") {
            m_defaultFont = value;
            m_formats.clear();
        } else if (s.destination != Destination::Text) {
            return; // font family flags and the like
        } else if (word == "b") {
            flushText(); // a format change applies from the text that follows it
            s.bold = value != 0;
        } else if (word == "cf") {
            flushText();
            s.colorIndex = value;
        } else if (word == "fs") {
            flushText();
            s.halfPoints = std::clamp(value, 2, MaxFontHalfPoints);
        } else if (word == "plain") {
            flushText();
            s.bold = false;
            s.colorIndex = -1;
            s.fontIndex = -1;
            s.halfPoints = 24;
        } else if (word == "par" || word == "line") {
            paragraph();
        } else if (word == "pard") {
            flushText(); // paragraph formatting back to defaults; the subset keeps none
        } else if (word == "tab") {
            character('\t');
        } else if (word == "emdash") {
            character(0x2014);
        } else if (word == "endash") {
            character(0x2013);
        } else if (word == "bullet") {
            character(0x2022);
        } else if (word == "lquote") {
            character(0x2018);
        } else if (word == "rquote") {
            character(0x2019);
        } else if (word == "ldblquote") {
            character(0x201C);
        } else if (word == "rdblquote") {
            character(0x201D);
        } else if (word == "uc") {
            s.unicodeSkip = std::clamp(value, 0, 16);
        } else if (word == "u" && param) {
            // Signed 16-bit in the file; negative values stand for the upper half.
            int code = *param;
            if (code < 0)
                code += 65536;
            if (code > 0 && code < 65536)
                character(char16_t(code)); // a pair of surrogates comes as two \u words
            skipFallback(s.unicodeSkip);
        }
    }

    // Skips the replacement characters written after \uN for readers without Unicode.
    void skipFallback(int count)
    {
        while (count > 0 && m_pos < m_in.size()) {
            const char c = m_in.at(m_pos);
            if (c == '{' || c == '}')
                return;
            if (c == '\\') {
                if (m_pos + 1 < m_in.size() && m_in.at(m_pos + 1) == '\'')
                    m_pos = std::min(m_pos + 4, m_in.size());
                else
                    return; // a control word ends the fallback
            } else {
                ++m_pos;
            }
            --count;
        }
    }

    // Code page 1252: Latin-1 except for the typographic characters at 0x80 to 0x9F.
    void codePageCharacter(uchar byte)
    {
        static constexpr char16_t High[32] = {
            0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
        character(byte >= 0x80 && byte < 0xA0 ? High[byte - 0x80] : char16_t(byte));
    }

    void character(char16_t ch)
    {
        switch (state().destination) {
        case Destination::Text:
            m_text.append(QChar(ch));
            break;
        case Destination::FontTable:
            if (ch == ';') {
                if (state().tableFont >= 0) {
                    m_fonts.insert(state().tableFont, m_fontName.trimmed());
                    m_formats.clear();
                }
                m_fontName.clear();
            } else {
                m_fontName.append(QChar(ch));
            }
            break;
        case Destination::ColorTable:
            if (ch == ';')
                finishColor();
            break;
        case Destination::Skip:
            break;
        }
    }

    void finishColor()
    {
        m_colors.append(m_current);
        m_formats.clear();
        m_current = ColorEntry();
        m_colorPending = false;
    }

    void paragraph()
    {
        if (state().destination != Destination::Text)
            return;
        flushText();
        // The new block takes the format as its block character format, which gives an empty
        // paragraph its height.
        m_cursor.insertBlock(QTextBlockFormat(), currentFormat());
    }

    // The format of the text being read. Groups switch back and forth between a few formats,
    // so each is built once and kept until the font or colour table changes.
    const QTextCharFormat &currentFormat()
    {
        const State &s = m_stack.back();
        const FormatKey key{s.bold, s.colorIndex, s.fontIndex, s.halfPoints};
        for (const auto &[known, format] : m_formats) {
            if (known == key)
                return format;
        }
        if (m_formats.size() >= MaxKeptFormats)
            m_formats.clear();
        m_formats.emplace_back(key, buildFormat(s));
        return m_formats.back().second;
    }

    QTextCharFormat buildFormat(const State &s) const
    {
        QTextCharFormat format;
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontPointSize(s.halfPoints / 2.0);
        const int font = s.fontIndex >= 0 ? s.fontIndex : m_defaultFont;
        const QString family = m_fonts.value(font);
        if (!family.isEmpty())
            format.setFontFamilies({family});
        if (s.colorIndex >= 0 && s.colorIndex < m_colors.size()) {
            const ColorEntry &c = m_colors.at(s.colorIndex);
            if (c.red >= 0 || c.green >= 0 || c.blue >= 0)
                format.setForeground(
                    QColor(std::max(c.red, 0), std::max(c.green, 0), std::max(c.blue, 0)));
        }
        return format;
    }

    void flushText()
    {
        if (m_text.isEmpty())
            return;
        m_cursor.insertText(m_text, currentFormat());
        m_text.clear();
    }

    const QByteArray &m_in;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    QList<State> m_stack;
    int m_depth = 0;
    QString m_text;
    QHash<int, QString> m_fonts;
    QString m_fontName;
    int m_defaultFont = 0;
    QList<ColorEntry> m_colors;
    ColorEntry m_current;
    bool m_colorPending = false;
    using FormatKey = std::tuple<bool, int, int, int>; // bold, colour, font, half-points
    static constexpr size_t MaxKeptFormats = 16;
    std::vector<std::pair<FormatKey, QTextCharFormat>> m_formats;
};

} // namespace

void readRtf(const QByteArray &rtf, QTextDocument *document)
{
    if (!document)
        return;
    document->clear();
    // The document is built, not edited: recording each insertion for undo costs as much as
    // the insertion itself.
    const bool undoRedo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    Reader(rtf, document).run();
    document->setUndoRedoEnabled(undoRedo);
}

QString rtfEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code == '\\' || code == '{' || code == '}') {
            out += QLatin1Char('\\');
            out += ch;
        } else if (code < 0x20 || code == 0x7F || code == QChar::LineSeparator ||
                   code == QChar::ParagraphSeparator) {
            continue; // a name stays on its line
        } else if (code > 0x7F) {
            // \uN takes a signed 16-bit number.
            out += QLatin1String("\\u");
            out += QString::number(code > 0x7FFF ? int(code) - 65536 : int(code));
            out += QLatin1Char('?');
        } else {
            out += ch;
        }
    }
    return out;
}
