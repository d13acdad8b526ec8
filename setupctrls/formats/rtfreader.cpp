#include "formats/rtfreader.h"

#include <QBrush>
#include <QColor>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <cstring>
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

// The control words the reader knows. A word is looked up once, by its length and letters,
// instead of being compared with every name in turn.
enum class Word {
    Unknown,
    FontTable,
    ColorTable,
    SkippedDestination, // \stylesheet, \info, \pict, \header, \footer
    Red,
    Green,
    Blue,
    Font,
    DefaultFont,
    Bold,
    Color,
    FontSize,
    Plain,
    Paragraph, // \par and \line
    ParagraphDefaults,
    Tab,
    EmDash,
    EnDash,
    Bullet,
    LeftQuote,
    RightQuote,
    LeftDoubleQuote,
    RightDoubleQuote,
    UnicodeSkip,
    Unicode,
};

Word lookUp(std::string_view word)
{
    struct Known
    {
        std::string_view name;
        Word word;
    };
    // By length, so that a word is compared only with the names as long as itself.
    static constexpr Known Words[] = {
        {"b", Word::Bold},
        {"f", Word::Font},
        {"u", Word::Unicode},
        {"cf", Word::Color},
        {"fs", Word::FontSize},
        {"uc", Word::UnicodeSkip},
        {"par", Word::Paragraph},
        {"red", Word::Red},
        {"tab", Word::Tab},
        {"deff", Word::DefaultFont},
        {"blue", Word::Blue},
        {"info", Word::SkippedDestination},
        {"line", Word::Paragraph},
        {"pard", Word::ParagraphDefaults},
        {"pict", Word::SkippedDestination},
        {"green", Word::Green},
        {"plain", Word::Plain},
        {"emdash", Word::EmDash},
        {"endash", Word::EnDash},
        {"bullet", Word::Bullet},
        {"lquote", Word::LeftQuote},
        {"rquote", Word::RightQuote},
        {"header", Word::SkippedDestination},
        {"footer", Word::SkippedDestination},
        {"fonttbl", Word::FontTable},
        {"colortbl", Word::ColorTable},
        {"ldblquote", Word::LeftDoubleQuote},
        {"rdblquote", Word::RightDoubleQuote},
        {"stylesheet", Word::SkippedDestination},
    };
    constexpr size_t Longest = 10;
    // First[n]: where the names of length n begin; First[n + 1] where they end.
    static constexpr std::array<size_t, Longest + 2> First = [] {
        std::array<size_t, Longest + 2> first{};
        size_t at = 0;
        for (size_t length = 0; length <= Longest + 1; ++length) {
            while (at < std::size(Words) && Words[at].name.size() < length)
                ++at;
            first[length] = at;
        }
        return first;
    }();
    if (word.size() == 1) {
        // \u before each character beyond ASCII, \b and \f in every change of format.
        switch (word.front()) {
        case 'b':
            return Word::Bold;
        case 'f':
            return Word::Font;
        case 'u':
            return Word::Unicode;
        default:
            return Word::Unknown;
        }
    }
    if (word.size() > Longest)
        return Word::Unknown;
    for (size_t i = First[word.size()]; i < First[word.size() + 1]; ++i) {
        const std::string_view name = Words[i].name;
        if (name.front() == word.front() && std::memcmp(name.data(), word.data(), word.size()) == 0)
            return Words[i].word;
    }
    return Word::Unknown;
}

class Reader
{
public:
    Reader(const QByteArray &input, QTextDocument *document)
        : m_in(input.constData())
        , m_size(input.size())
        , m_cursor(document)
    {
        m_stack.reserve(16);
        m_formats.reserve(MaxKeptFormats);
        // Every character read costs at least one byte, so the text can be no longer than the
        // input: room for it is kept once instead of growing with each character.
        const qsizetype room = std::min<qsizetype>(m_size, 1 << 16);
        m_text.reserve(room);
        m_run.reserve(room);
    }

    void run()
    {
        // One edit block for the whole document: the cursor then works out its place in the
        // laid-out line once at the end, not after every insertion, which laid out the growing
        // paragraph again each time.
        m_cursor.beginEditBlock();
        m_stack.push_back(State());
        m_state = &m_stack.back();
        while (m_pos < m_size) {
            const char c = m_in[m_pos++];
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
                else if (state().destination == Destination::Skip)
                    m_pos = plainEnd(m_pos); // a skipped group's text is not even looked at
                else
                    character(char16_t(uchar(c)));
                break;
            }
        }
        flushText();
        insertRun();
        m_cursor.endEditBlock();
    }

private:
    // The innermost kept group's state, asked for by nearly every byte.
    State &state() { return *m_state; }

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
    // just read is taken whole, eight bytes to each look at the end of the input.
    qsizetype plainEnd(qsizetype pos) const
    {
        while (m_size - pos >= 8 && isPlain(m_in[pos]) && isPlain(m_in[pos + 1]) &&
               isPlain(m_in[pos + 2]) && isPlain(m_in[pos + 3]) && isPlain(m_in[pos + 4]) &&
               isPlain(m_in[pos + 5]) && isPlain(m_in[pos + 6]) && isPlain(m_in[pos + 7]))
            pos += 8;
        while (pos < m_size && isPlain(m_in[pos]))
            ++pos;
        return pos;
    }

    void plainRun()
    {
        const qsizetype start = m_pos - 1;
        m_pos = plainEnd(m_pos);
        m_text.append(QLatin1StringView(m_in + start, m_pos - start));
    }

    void openGroup()
    {
        flushText();
        ++m_depth;
        if (m_depth < MaxGroupDepth) {
            const State outer = state();
            m_stack.push_back(outer);
            m_state = &m_stack.back();
        }
    }

    void closeGroup()
    {
        flushText();
        if (m_depth == 0)
            return; // a stray closing brace ends nothing
        if (state().destination == Destination::ColorTable && m_colorPending)
            finishColor();
        if (m_depth < MaxGroupDepth && m_stack.size() > 1) {
            m_stack.pop_back();
            m_state = &m_stack.back();
        }
        --m_depth;
    }

    // The number after a control word: optional minus, up to 10 digits, clamped to int range.
    // Read once for every \uN of a name: the first ten digits make the value as they are
    // read, in one pass, and any further ones are only passed over.
    std::optional<int> parameter()
    {
        bool negative = false;
        if (m_pos < m_size && m_in[m_pos] == '-' && m_pos + 1 < m_size &&
            isDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        if (m_pos >= m_size || !isDigit(m_in[m_pos]))
            return std::nullopt;
        qint64 value = 0;
        for (const qsizetype limit = std::min(m_size, m_pos + 10); m_pos < limit; ++m_pos) {
            const unsigned digit = unsigned(uchar(m_in[m_pos])) - '0';
            if (digit > 9)
                break;
            value = value * 10 + digit;
        }
        while (m_pos < m_size && isDigit(m_in[m_pos]))
            ++m_pos;
        value = std::min<qint64>(value, std::numeric_limits<int>::max());
        return int(negative ? -value : value);
    }

    static constexpr std::array<bool, 256> Letters = [] {
        std::array<bool, 256> letters{};
        for (int byte = 'a'; byte <= 'z'; ++byte)
            letters[size_t(byte)] = letters[size_t(byte - 'a' + 'A')] = true;
        return letters;
    }();

    static constexpr std::array<bool, 256> Digits = [] {
        std::array<bool, 256> digits{};
        for (int byte = '0'; byte <= '9'; ++byte)
            digits[size_t(byte)] = true;
        return digits;
    }();

    static bool isDigit(char c) { return Digits[uchar(c)]; }
    static bool isLetter(char c) { return Letters[uchar(c)]; }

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
        if (m_pos >= m_size)
            return; // a lone backslash at the end
        const char first = m_in[m_pos];
        if (!isLetter(first)) {
            ++m_pos;
            controlSymbol(first);
            return;
        }
        if (first == 'u' && state().destination == Destination::Text &&
            (m_pos + 1 == m_size || !isLetter(m_in[m_pos + 1]))) {
            // \uN, written for every character of a name beyond ASCII, is read here without
            // looking the word up; apply() would do the same with it in body text.
            ++m_pos;
            const std::optional<int> param = parameter();
            if (m_pos < m_size && m_in[m_pos] == ' ')
                ++m_pos;
            if (param)
                unicodeCharacter(*param);
            return;
        }
        const qsizetype start = m_pos;
        const qsizetype longest = std::min(m_size, start + 32);
        while (m_pos < longest && isLetter(m_in[m_pos]))
            ++m_pos;
        const Word word = lookUp(std::string_view(m_in + start, size_t(m_pos - start)));
        const std::optional<int> param = parameter();
        if (m_pos < m_size && m_in[m_pos] == ' ')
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
            const int high = m_pos < m_size ? hexValue(m_in[m_pos]) : -1;
            const int low = m_pos + 1 < m_size ? hexValue(m_in[m_pos + 1]) : -1;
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

    void apply(Word word, std::optional<int> param)
    {
        State &s = state();
        const int value = param.value_or(1);
        // Destinations first: they apply wherever they stand.
        switch (word) {
        case Word::FontTable:
            s.destination = Destination::FontTable;
            return;
        case Word::ColorTable:
            s.destination = Destination::ColorTable;
            m_brushes.clear();
            m_formats.clear();
            m_current = ColorEntry();
            m_colorPending = false;
            return;
        case Word::SkippedDestination:
            s.destination = Destination::Skip;
            return;
        default:
            break;
        }
        if (s.destination == Destination::ColorTable) {
            // Any other word inside the colour table starts an entry; three of them fill it.
            const int channel = std::clamp(value, 0, 255);
            m_colorPending = true;
            if (word == Word::Red)
                m_current.red = channel;
            else if (word == Word::Green)
                m_current.green = channel;
            else if (word == Word::Blue)
                m_current.blue = channel;
            return;
        }
        if (word == Word::Font) {
            if (s.destination == Destination::FontTable) {
                s.tableFont = value;
            } else {
                flushText(); // the text so far keeps the font it was written in
                s.fontIndex = value;
            }
            return;
        }
        if (word == Word::DefaultFont) {
            m_defaultFont = value;
            m_formats.clear();
            return;
        }
        if (s.destination != Destination::Text)
            return; // font family flags and the like
        switch (word) {
        case Word::Bold:
            flushText(); // a format change applies from the text that follows it
            s.bold = value != 0;
            break;
        case Word::Color:
            flushText();
            s.colorIndex = value;
            break;
        case Word::FontSize:
            flushText();
            s.halfPoints = std::clamp(value, 2, MaxFontHalfPoints);
            break;
        case Word::Plain:
            flushText();
            s.bold = false;
            s.colorIndex = -1;
            s.fontIndex = -1;
            s.halfPoints = 24;
            break;
        case Word::Paragraph:
            paragraph();
            break;
        case Word::ParagraphDefaults:
            flushText(); // paragraph formatting back to defaults; the subset keeps none
            break;
        case Word::Tab:
            character('\t');
            break;
        case Word::EmDash:
            character(0x2014);
            break;
        case Word::EnDash:
            character(0x2013);
            break;
        case Word::Bullet:
            character(0x2022);
            break;
        case Word::LeftQuote:
            character(0x2018);
            break;
        case Word::RightQuote:
            character(0x2019);
            break;
        case Word::LeftDoubleQuote:
            character(0x201C);
            break;
        case Word::RightDoubleQuote:
            character(0x201D);
            break;
        case Word::UnicodeSkip:
            s.unicodeSkip = std::clamp(value, 0, 16);
            break;
        case Word::Unicode:
            if (param)
                unicodeCharacter(*param);
            break;
        default:
            break;
        }
    }

    void unicodeCharacter(int code)
    {
        // Signed 16-bit in the file; negative values stand for the upper half.
        if (code < 0)
            code += 65536;
        if (code > 0 && code < 65536)
            character(char16_t(code)); // a pair of surrogates comes as two \u words
        skipFallback(state().unicodeSkip);
    }

    // Skips the replacement characters written after \uN for readers without Unicode.
    void skipFallback(int count)
    {
        while (count > 0 && m_pos < m_size) {
            const char c = m_in[m_pos];
            if (c == '{' || c == '}')
                return;
            if (c == '\\') {
                if (m_pos + 1 < m_size && m_in[m_pos + 1] == '\'')
                    m_pos = std::min(m_pos + 4, m_size);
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
                    setFont(state().tableFont, m_fontName.trimmed());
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

    // The font table: a handful of entries, by number, each with the family list its formats
    // share (empty for a nameless entry).
    void setFont(int number, const QString &family)
    {
        const QStringList families = family.isEmpty() ? QStringList() : QStringList{family};
        const auto at = std::lower_bound(m_fonts.begin(), m_fonts.end(), number,
                                         [](const auto &entry, int n) { return entry.first < n; });
        if (at != m_fonts.end() && at->first == number)
            at->second = families;
        else
            m_fonts.emplace(at, number, families);
    }

    const QStringList &fontFamilies(int number) const
    {
        static const QStringList none;
        const auto at = std::lower_bound(m_fonts.begin(), m_fonts.end(), number,
                                         [](const auto &entry, int n) { return entry.first < n; });
        return at != m_fonts.end() && at->first == number ? at->second : none;
    }

    void finishColor()
    {
        // The brush is made once for the entry, and shared by every format in its colour.
        const ColorEntry &c = m_current;
        m_brushes.push_back(
            c.red >= 0 || c.green >= 0 || c.blue >= 0
                ? QBrush(QColor(std::max(c.red, 0), std::max(c.green, 0), std::max(c.blue, 0)))
                : QBrush());
        m_formats.clear();
        m_current = ColorEntry();
        m_colorPending = false;
    }

    void paragraph()
    {
        if (state().destination != Destination::Text)
            return;
        // The paragraph mark takes the format of the text before it, which as the new block's
        // character format gives an empty paragraph its height.
        m_text.append(QChar::ParagraphSeparator);
        flushText();
    }

    // The format of the text being read. Groups switch back and forth between a few formats,
    // so each is built once and kept until the font or colour table changes.
    const QTextCharFormat &currentFormat()
    {
        const State &s = state();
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
        const QStringList &families = fontFamilies(font);
        if (!families.isEmpty())
            format.setFontFamilies(families);
        if (s.colorIndex >= 0 && size_t(s.colorIndex) < m_brushes.size()) {
            const QBrush &brush = m_brushes[size_t(s.colorIndex)];
            if (brush.style() != Qt::NoBrush) // none for the automatic colour
                format.setForeground(brush);
        }
        return format;
    }

    // The text read since the last change of state takes the format in force now. It joins the
    // run waiting for insertion when the format is the same, so that the document is given one
    // piece of text, paragraph marks included, for each change of format: every insertion
    // costs the document a format lookup and a copy of the format, whatever its length.
    void flushText()
    {
        if (m_text.isEmpty())
            return;
        const QTextCharFormat &format = currentFormat();
        // Inserted text turns a CR and the LF after it into one paragraph mark, so a CR and an
        // LF that came in two pieces go in as two pieces.
        if (!m_run.isEmpty() && (!(format == m_runFormat) || (m_run.back() == QLatin1Char('\r') &&
                                                              m_text.front() == QLatin1Char('\n'))))
            insertRun();
        if (m_run.isEmpty())
            m_runFormat = format;
        m_run.append(m_text);
        m_text.resize(0); // keeps the buffer for the next piece
    }

    void insertRun()
    {
        if (m_run.isEmpty())
            return;
        m_cursor.insertText(m_run, m_runFormat);
        m_run.resize(0); // keeps the buffer for the next run
    }

    const char *m_in;
    qsizetype m_size;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    std::vector<State> m_stack;
    State *m_state = nullptr;
    int m_depth = 0;
    QString m_text; // read since the last change of state
    QString m_run;  // waiting for insertion, all in m_runFormat
    QTextCharFormat m_runFormat;
    std::vector<std::pair<int, QStringList>> m_fonts; // by number
    QString m_fontName;
    int m_defaultFont = 0;
    std::vector<QBrush> m_brushes; // the colour table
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

namespace {

// Control characters, the line and paragraph separators, and the two characters a document
// keeps for the start and end of a frame, which it takes as paragraph marks when they are
// inserted as text.
constexpr bool leftOutOfRtf(char16_t code)
{
    return code < 0x20 || code == 0x7F || code == QChar::LineSeparator ||
           code == QChar::ParagraphSeparator || code == 0xFDD0 || code == 0xFDD1;
}

// What a character becomes: 1 for itself, 2 escaped, 0 left out, up to 9 as "\u-32768?".
// Asked twice for every character of a name, so ASCII is looked up and the rest is tried
// against the few characters beyond ASCII that are left out only.
qsizetype escapedLength(char16_t code)
{
    static constexpr std::array<unsigned char, 0x80> Ascii = [] {
        std::array<unsigned char, 0x80> lengths{};
        for (char16_t c = 0; c < 0x80; ++c)
            lengths[c] = c == '\\' || c == '{' || c == '}' ? 2 : leftOutOfRtf(c) ? 0 : 1;
        return lengths;
    }();
    if (code < 0x80)
        return Ascii[code];
    // \uN takes a signed 16-bit number: 128 to 32767, or -32768 to -1 for the upper half.
    if (code <= 0x7FFF) {
        if (code < 1000)
            return 6;
        if (code < 10000) // the line and paragraph separators are 8232 and 8233
            return code == QChar::LineSeparator || code == QChar::ParagraphSeparator ? 0 : 7;
        return 8;
    }
    const int magnitude = 65536 - int(code);
    if (magnitude >= 10000)
        return 9;
    if (magnitude >= 1000)
        return 8;
    if (magnitude >= 100) // the frame marks are -560 and -559
        return code == 0xFDD0 || code == 0xFDD1 ? 0 : 7;
    return magnitude < 10 ? 5 : 6;
}

// Writes the escaped text at to, which has room for it, and returns where it ends.
template <typename Unit> Unit *writeEscaped(QStringView text, Unit *to)
{
    for (QChar ch : text) {
        const char16_t code = ch.unicode();
        switch (escapedLength(code)) {
        case 0:
            break; // a name stays on its line
        case 1:
            *to++ = Unit(code);
            break;
        case 2:
            *to++ = Unit('\\');
            *to++ = Unit(code);
            break;
        default: {
            *to++ = Unit('\\');
            *to++ = Unit('u');
            int number = code > 0x7FFF ? int(code) - 65536 : int(code);
            if (number < 0) {
                *to++ = Unit('-');
                number = -number;
            }
            Unit digits[5];
            int count = 0;
            do {
                digits[count++] = Unit('0' + number % 10);
                number /= 10;
            } while (number > 0);
            while (count > 0)
                *to++ = digits[--count];
            *to++ = Unit('?');
            break;
        }
        }
    }
    return to;
}

qsizetype escapedLength(QStringView text)
{
    qsizetype length = 0;
    for (QChar ch : text)
        length += escapedLength(ch.unicode());
    return length;
}

} // namespace

QString rtfEscape(const QString &text)
{
    // Measured first and written in place: a name is escaped each time the help text is built.
    QString out(escapedLength(text), Qt::Uninitialized);
    writeEscaped(QStringView(text), reinterpret_cast<char16_t *>(out.data()));
    return out;
}

void appendRtfEscaped(QByteArray &rtf, QStringView text)
{
    const qsizetype start = rtf.size();
    rtf.resize(start + escapedLength(text));
    writeEscaped(text, rtf.data() + start);
}
