/*
 * Converts CardSettings to the text of a settings file and back, and reads and writes that file.
 * One table, choiceSettings(), gives the name, words and target member of each list setting, so
 * writer and parser work from the same data; the base address is handled apart. Reading goes from
 * the size-limited file through parseSettingsText, whose line number and message readSettingsFile
 * wraps with the file name. Failures travel as an empty optional or false plus a translated
 * message.
 */
#include "cardsettings.h"

#include "baseaddress.h"
#include "regularfile.h"
#include "userfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <array>
#include <optional>

namespace {
// First line of every settings file; the number is the format, raised when old readers could
// no longer understand a file.
constexpr char kMagicName[] = "vx8212-settings";
// Written into the format line and compared for equality on reading, so raising it also makes this
// program refuse files of the earlier format.
constexpr int kFormatVersion = 1;

// A list-valued setting: its name in the file, what it means and the word for each list item.
struct ChoiceSetting
{
    const char *name;
    const char *meaning;
    QStringList words;
    // The member that holds the index into words; through it one loop can write, and another fill,
    // members with different names.
    int CardSettings::*item;
};

// The order of the words is the item numbering: irqItem 3 picks "5", so inserting or moving a word
// changes what an item means. The table is built on the first call and shared from then on.
const std::array<ChoiceSetting, 6> &choiceSettings()
{
    static const std::array<ChoiceSetting, 6> settings{{
        {"irq",
         "Interrupt line the card raises",
         {"disabled", "3", "4", "5", "6", "7", "9", "10", "11", "12", "14", "15"},
         &CardSettings::irqItem},
        {"dac-a-range", "Output range of DAC A", {"0-10V", "0-5V"}, &CardSettings::dacARangeItem},
        {"dac-b-range", "Output range of DAC B", {"0-10V", "0-5V"}, &CardSettings::dacBRangeItem},
        {"input-mode",
         "Analog inputs: 8 differential channels or 16 single-ended",
         {"differential", "single-ended"},
         &CardSettings::inputModeItem},
        {"ad-range",
         "Base range of the A/D converter",
         {"+-5V", "+-10V", "0-10V", "0-10V-low-res"},
         &CardSettings::adRangeItem},
        {"power",
         "Source of the card's 12 volt supply",
         {"bus", "external", "dc-dc"},
         &CardSettings::powerItem},
    }};
    return settings;
}

constexpr char kBaseName[] = "base-address";

QString tr(const char *text)
{
    return QCoreApplication::translate("CardSettings", text);
}

// The names are read as words ("an irq line", "an ad-range line", "a power line").
QString missingLine(const QString &name)
{
    const bool vowel = QStringLiteral("aeiou").contains(name.left(1), Qt::CaseInsensitive);
    return (vowel ? tr("the file ends without an %1 line") : tr("the file ends without a %1 line"))
        .arg(name);
}

// "a, b or c"
QString wordList(const QStringList &words)
{
    // A single word has nothing to be joined to. Three, such as "bus", "external" and "dc-dc",
    // become "bus, external or dc-dc".
    if (words.size() < 2)
        return words.join(QString());
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + tr(" or ") + words.last();
}

// Gives the index to store in the setting's member: "±10v" becomes "+-10v" and matches "+-10V",
// item 1 of ad-range. Anything that matches no word, an empty value included, gives nothing.
std::optional<int> itemOfWord(const ChoiceSetting &setting, const QString &word)
{
    QString key = word;
    key.replace(QChar(0x00B1), QStringLiteral("+-")); // "±5V" as the list writes it
    for (int i = 0; i < setting.words.size(); ++i) {
        if (setting.words[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

// Text holds no NUL, no other control character but tab, and no byte that is not UTF-8.
bool isPlainText(const QString &line)
{
    for (QChar c : line) {
        // fromUtf8 puts U+FFFD in place of bytes it cannot decode, so that character marks a
        // broken byte here; one that was properly encoded in the file is refused as well.
        if (c == QChar::ReplacementCharacter || (c.category() == QChar::Other_Control && c != '\t'))
            return false;
    }
    return true;
}
} // namespace

QByteArray settingsText(const CardSettings &settings)
{
    QString text;
    text +=
        QStringLiteral("# Jumper settings of a VX-8212 card, written by the Settings program.\n"
                       "# One \"name = value\" line per option group; blank lines and lines\n"
                       "# beginning with # are ignored. Names and words are not case sensitive.\n");
    // Must stay ahead of the settings: the parser accepts only comments and blank lines before it.
    text += QStringLiteral("%1 = %2\n").arg(QLatin1String(kMagicName)).arg(kFormatVersion);
    // Masked to the jumper bits, since the parser refuses others: 305 is written as 300.
    text += QStringLiteral("\n# Base I/O address in hexadecimal: a multiple of 20 from 0 to 3E0\n"
                           "# (jumpers A5 to A9).\n%1 = %2\n")
                .arg(QLatin1String(kBaseName), hexText(settings.baseAddress & kBaseAddressMask));
    for (const ChoiceSetting &setting : choiceSettings()) {
        // An item outside the list, such as irqItem 12, is written as the first word, here
        // "disabled", so the line still holds a word the parser knows.
        const int item = settings.*setting.item;
        text +=
            QStringLiteral("\n# %1: %2.\n%3 = %4\n")
                .arg(QLatin1String(setting.meaning), wordList(setting.words),
                     QLatin1String(setting.name), setting.words.value(item, setting.words.first()));
    }
    return text.toUtf8();
}

// Goes through the text once and stops at the first line it cannot accept. The format line has to
// come first; the settings may then follow in any order, each exactly once, and missing ones are
// looked for after the last line. errorLine and error are set only on failure.
std::optional<CardSettings> parseSettingsText(const QByteArray &text, int &errorLine,
                                              QString &error)
{
    QByteArray data = text;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3); // a byte order mark some editors write
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));

    CardSettings settings;
    bool magicSeen = false;
    // Line numbers start at 1, so 0 can mean not seen, and a repeated setting can be reported with
    // the line that gave it first.
    int baseLine = 0;
    // Indexed like choiceSettings(), so the two sizes must change together.
    std::array<int, 6> choiceLine{}; // line of each choice setting, 0 while not seen
    const auto fail = [&errorLine, &error](int line, const QString &message) {
        errorLine = line;
        error = message;
        return std::nullopt;
    };

    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        // The split is at LF only, so a file with CR LF line ends leaves a CR here, which
        // isPlainText would refuse as a control character.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!isPlainText(line))
            return fail(lineNo, tr("holds characters that are not text"));
        // '#' starts a comment, at the start of a line or after a value.
        line = line.left(line.indexOf(QLatin1Char('#'))).trimmed();
        // Without a '#', indexOf gives -1 and left(-1) keeps the whole line. A line that held only
        // a comment is empty by now.
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first '=' separates name and value. A line without one becomes the name as a
        // whole and is refused below.
        const QString name = eq < 0 ? line : line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();

        if (!magicSeen) {
            if (eq < 0 || name.compare(QLatin1String(kMagicName), Qt::CaseInsensitive) != 0)
                return fail(lineNo, tr("this is not a VX-8212 settings file (it would begin "
                                       "with \"%1 = %2\")")
                                        .arg(QLatin1String(kMagicName))
                                        .arg(kFormatVersion));
            bool ok = false;
            const int version = value.toInt(&ok);
            // Text that is no number, or a number below 1, is a damaged format line; a 2 would be
            // a well-formed one and gets the message on formats below.
            if (!ok || version < 1)
                return fail(lineNo, tr("\"%1\" is not a format number").arg(value));
            if (version != kFormatVersion)
                return fail(lineNo, tr("the file is in format %1; this program reads format %2")
                                        .arg(version)
                                        .arg(kFormatVersion));
            magicSeen = true;
            continue;
        }
        if (eq < 0)
            return fail(lineNo, tr("\"%1\" is not a \"name = value\" line").arg(line));

        if (name.compare(QLatin1String(kBaseName), Qt::CaseInsensitive) == 0) {
            if (baseLine)
                return fail(lineNo, tr("%1 is given a second time (first on line %2)")
                                        .arg(QLatin1String(kBaseName))
                                        .arg(baseLine));
            const std::optional<quint32> address = parseHexAddress(value);
            // An address without a value has two causes: "0x300" is not all digits and is reported
            // here, while "123456789" is, and goes on to the message about the jumpers.
            if (!address && !isHexDigits(value))
                return fail(lineNo, tr("\"%1\" is not a hexadecimal address (digits 0 to 9 and A "
                                       "to F, no prefix)")
                                        .arg(value));
            // Digits past FFFFFFFF are an address too large, as any past 3E0 is.
            if (!address || *address & ~kBaseAddressMask)
                return fail(lineNo, tr("the card's jumpers cannot set address %1: it must be a "
                                       "multiple of 20 from 0 to 3E0")
                                        .arg(normalisedHexText(value)));
            // Only addresses made of jumper bits get here: 3E0 leaves nothing outside the mask,
            // while 310 leaves 10 and was refused.
            settings.baseAddress = *address;
            baseLine = lineNo;
            continue;
        }
        bool known = false;
        for (std::size_t s = 0; s < choiceSettings().size(); ++s) {
            const ChoiceSetting &setting = choiceSettings()[s];
            if (name.compare(QLatin1String(setting.name), Qt::CaseInsensitive) != 0)
                continue;
            if (choiceLine[s])
                return fail(lineNo, tr("%1 is given a second time (first on line %2)")
                                        .arg(QLatin1String(setting.name))
                                        .arg(choiceLine[s]));
            const std::optional<int> item = itemOfWord(setting, value);
            if (!item)
                return fail(lineNo,
                            tr("\"%1\" is not a value of %2; it takes %3")
                                .arg(value, QLatin1String(setting.name), wordList(setting.words)));
            settings.*setting.item = *item;
            choiceLine[s] = lineNo;
            known = true;
            break;
        }
        if (!known)
            return fail(lineNo, tr("\"%1\" is no setting of this card").arg(name));
    }

    // A missing line is reported at the end of the file, where it was looked for last.
    const int endLine = std::max<int>(1, int(lines.size()) - (lines.last().isEmpty() ? 1 : 0));
    // Reached when the text has nothing but blank lines and comments. Empty text still splits into
    // one empty line, for which endLine is held at 1.
    if (!magicSeen)
        return fail(endLine, tr("this is not a VX-8212 settings file (it is empty)"));
    if (!baseLine)
        return fail(endLine, missingLine(QLatin1String(kBaseName)));
    for (std::size_t s = 0; s < choiceSettings().size(); ++s) {
        if (!choiceLine[s])
            return fail(endLine, missingLine(QLatin1String(choiceSettings()[s].name)));
    }
    return settings;
}

std::optional<CardSettings> readSettingsFile(const QString &fileName, QString &error)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    const auto fail = [&error](const QString &message) {
        error = message;
        return std::nullopt;
    };
    QFile file;
    if (QString why; !fileio::openRegularFile(file, fileName, why))
        return fail(tr("Cannot read the settings file \"%1\": %2.").arg(shown, why));
    if (file.size() > kMaxSettingsFileSize)
        return fail(tr("\"%1\" is not a settings file: it is far too large.").arg(shown));
    // One byte more than the limit is asked for, so that too large a file shows in data.size()
    // while memory use stays bounded: 65536 bytes pass, 65537 do not.
    const QByteArray data = file.read(kMaxSettingsFileSize + 1);
    // Checked before parsing, because a read that broke off would otherwise be reported as a wrong
    // line in the file.
    if (file.error() != QFileDevice::NoError)
        return fail(tr("Cannot read the settings file \"%1\": %2.").arg(shown, file.errorString()));
    if (data.size() > kMaxSettingsFileSize) // a file that reports no size, as in /proc
        return fail(tr("\"%1\" is not a settings file: it is far too large.").arg(shown));
    int wrongLine = 0;
    QString wrong;
    const std::optional<CardSettings> parsed = parseSettingsText(data, wrongLine, wrong);
    if (!parsed)
        return fail(tr("The settings file \"%1\" cannot be used: line %2: %3.")
                        .arg(shown)
                        .arg(wrongLine)
                        .arg(wrong));
    return parsed;
}

bool writeSettingsFile(const QString &fileName, const CardSettings &settings, QString &error)
{
    if (QString why; !fileio::writeUserFile(fileName, settingsText(settings), why)) {
        error = tr("Cannot write the settings file \"%1\": %2.")
                    .arg(QDir::toNativeSeparators(fileName), why);
        return false;
    }
    return true;
}
