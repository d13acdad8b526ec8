#include "sheetpaper.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {
using PaperId = QPageSize::PageSizeId;

// The names the paper library gives the papers a jumper sheet can be laid out on.
std::optional<PaperId> paperNamed(const QString &name)
{
    static const std::pair<const char *, PaperId> kPapers[] = {
        {"a3", QPageSize::A3},
        {"a4", QPageSize::A4},
        {"a5", QPageSize::A5},
        {"b5", QPageSize::B5},
        {"letter", QPageSize::Letter},
        {"legal", QPageSize::Legal},
        {"executive", QPageSize::ExecutiveStandard},
        {"tabloid", QPageSize::Tabloid},
        {"ledger", QPageSize::Ledger},
    };
    for (const auto &[known, id] : kPapers) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return id;
    }
    return std::nullopt;
}

// A locale name as the C library reads it, language_TERRITORY.codeset@modifier: Letter in the
// territories whose custom it is, A4 in any other; nothing without a territory.
std::optional<PaperId> paperOfLocale(const QString &name)
{
    const QString rest = name.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    const qsizetype underscore = rest.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return std::nullopt;
    const QLocale::Territory territory = QLocale::codeToTerritory(rest.mid(underscore + 1));
    if (territory == QLocale::AnyTerritory)
        return std::nullopt;
    static const QLocale::Territory kLetter[] = {
        QLocale::Belize,       QLocale::Canada,     QLocale::Chile,       QLocale::Colombia,
        QLocale::CostaRica,    QLocale::ElSalvador, QLocale::Guatemala,   QLocale::Mexico,
        QLocale::Nicaragua,    QLocale::Panama,     QLocale::Philippines, QLocale::PuertoRico,
        QLocale::UnitedStates, QLocale::Venezuela,
    };
    return std::find(std::begin(kLetter), std::end(kLetter), territory) != std::end(kLetter)
               ? QPageSize::Letter
               : QPageSize::A4;
}

// The first word of a paper setting file, whose other lines may be comments (#).
std::optional<PaperId> paperOfFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The setting is one short line; a file far longer is no paper setting.
    const QByteArray text = file.read(4096);
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray word = line.trimmed();
        if (word.isEmpty() || word.startsWith('#'))
            continue;
        return paperNamed(QString::fromLatin1(word).section(QLatin1Char(' '), 0, 0).trimmed());
    }
    return std::nullopt;
}
} // namespace

QPageSize::PageSizeId sheetPaper(const QProcessEnvironment &environment,
                                 const QString &systemPaperFile)
{
    const auto variable = [&environment](const char *name) {
        return environment.value(QLatin1String(name));
    };
    if (const auto paper = paperNamed(variable("PAPERSIZE").trimmed()))
        return *paper;
    const QString localePaper =
        !variable("LC_ALL").isEmpty() ? variable("LC_ALL") : variable("LC_PAPER");
    if (const auto paper = paperOfLocale(localePaper))
        return *paper;
    const QString paperConf = variable("PAPERCONF");
    if (const auto paper = paperOfFile(paperConf.isEmpty() ? systemPaperFile : paperConf))
        return *paper;
    if (const auto paper = paperOfLocale(variable("LANG")))
        return *paper;
    return QPageSize::A4;
}

QPageSize::PageSizeId sheetPaper()
{
    return sheetPaper(QProcessEnvironment::systemEnvironment(), QStringLiteral("/etc/papersize"));
}
