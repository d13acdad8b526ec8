// The rich-text reader. Any input is read without a crash or a hang, and gives no more
// characters than it has bytes (every character read costs at least one). A name escaped into
// the help text reads back as itself, so no name can change the document around it.
#include "formats/helptext.h"
#include "formats/rtfreader.h"

#include <QGuiApplication>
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

// The two names stand where the help text puts a company and a card name: both in the title
// line, the card name again in the paragraph about the installed cards.
void checkNames(const QString &company, const QString &card)
{
    QTextDocument document;
    readRtf(buildHelpRtf(company, card, true, false, true), &document);
    const QString keptCompany = expectedName(company);
    const QString keptCard = expectedName(card);
    const QString title =
        keptCompany + QLatin1Char(' ') + keptCard + QStringLiteral(" Series Settings Program");
    if (document.firstBlock().text() != title) {
        std::fprintf(stderr, "names read back as \"%s\", expected \"%s\"\n",
                     qPrintable(document.firstBlock().text().toHtmlEscaped()),
                     qPrintable(title.toHtmlEscaped()));
        for (const QString &name : {company, card}) {
            for (QChar c : name)
                std::fprintf(stderr, "%04X ", c.unicode());
            std::fprintf(stderr, "\n");
        }
        std::abort();
    }
    if (!document.toRawText().contains(QStringLiteral("To see a list of ") + keptCard +
                                       QStringLiteral(" cards installed, click")))
        std::abort();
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
    QTextDocument document;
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
        checkNames(QString::fromUtf8(bytes), units);
    }
    return 0;
}
