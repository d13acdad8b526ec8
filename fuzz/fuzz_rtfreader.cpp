// The rich-text reader. Any input is read without a crash or a hang, and gives no more
// characters than it has bytes (every character read costs at least one). A name escaped into
// the help text reads back as itself, so no name can change the document around it.
#include "formats/helptext.h"
#include "formats/rtfreader.h"

#include <QGuiApplication>
#include <QStringBuilder>
#include <QTextBlock>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// What escaping keeps of a name: control characters, line breaks and the frame marks, which a
// document would take as paragraph marks, are left out.
QString expectedName(const QString &name)
{
    QString kept(name.size(), Qt::Uninitialized);
    QChar *to = kept.data();
    for (QChar c : name) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c != QChar::LineSeparator &&
            c != QChar::ParagraphSeparator && c.unicode() != 0xFDD0 && c.unicode() != 0xFDD1)
            *to++ = c;
    }
    kept.truncate(to - kept.constData());
    return kept;
}

void reportNames(const QString &read, const QString &expected, const QString &company,
                 const QString &card)
{
    std::fprintf(stderr, "names read back as \"%s\", expected \"%s\"\n",
                 qPrintable(read.toHtmlEscaped()), qPrintable(expected.toHtmlEscaped()));
    for (const QString &name : {company, card}) {
        for (QChar c : name)
            std::fprintf(stderr, "%04X ", c.unicode());
        std::fprintf(stderr, "\n");
    }
    std::abort();
}

// The two names stand where the help text puts a company and a card name: both in the title
// line, the card name twice more in the paragraph about the installed cards. Only the pieces
// of the help text that hold names are read, after the same header: the paragraphs between
// them have no names and leave the reader in the state they found it, so each name stands in
// the same text and the same state as in the whole help text. The document read must be the
// title and that paragraph exactly, each followed by its empty line.
void checkNames(QTextDocument &document, const QString &company, const QString &card)
{
    QByteArray rtf;
    rtf.reserve(helpRtfHeader().size() + 160 + 9 * (company.size() + 3 * card.size()));
    rtf += helpRtfHeader();
    appendHelpRtfTitle(rtf, company, card, true);
    appendHelpRtfCardListing(rtf, card);
    rtf += '}';
    readRtf(rtf, &document);

    const QString keptCompany = expectedName(company);
    const QString keptCard = expectedName(card);
    const QChar mark = QChar::ParagraphSeparator;
    // Built in one piece: every allocation costs the sanitiser's allocator.
    const QString expected =
        keptCompany % QLatin1Char(' ') % keptCard % QLatin1StringView(" Series Settings Program") %
        mark % mark % QLatin1StringView("To see a list of ") % keptCard %
        QLatin1StringView(" cards installed, click \"Display ") % keptCard %
        QLatin1StringView(" Cards Installed\" under the File menu.") % mark % mark;
    const QString read = document.toRawText();
    if (read != expected)
        reportNames(read, expected, company, card);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // One document for every input, left cleared after each: making and destroying one costs
    // more than clearing it, and a run that ends with the document as it found it allocates as
    // much as it frees, so libFuzzer's leak check has no cause to read the input again (and
    // still reads it again, under the leak sanitiser, for any run that leaks).
    static QTextDocument &document = *new QTextDocument;
    readRtf(bytes, &document);
    if (document.characterCount() - 1 > qsizetype(size))
        std::abort();

    // The same bytes as names in one help text: as UTF-8 in the company's place, and as UTF-16
    // code units (which reach every character, lone surrogates included) in the card's.
    if (size <= 256) {
        QString units(qsizetype(size / 2), Qt::Uninitialized);
        QChar *unit = units.data();
        for (size_t i = 0; i + 1 < size; i += 2)
            *unit++ = QChar(char16_t(data[i] | data[i + 1] << 8));
        checkNames(document, QString::fromUtf8(bytes), units); // the same document, read anew
    }
    document.clear();
    return 0;
}
