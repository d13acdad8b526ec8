#include "cardcheck.h"

#include "cardsession.h"
#include "cardsettings.h"
#include "plancheck.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

constexpr int WrongCommandLine = 2;
constexpr int CheckFailed = 1;

QString tr(const char *text)
{
    return QCoreApplication::translate("cardcheck", text);
}

QString programName()
{
    return QFileInfo(QCoreApplication::arguments().value(0, QStringLiteral("adsample"))).fileName();
}

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int wrong(const QString &message)
{
    print(stderr, QStringLiteral("%1: %2\n").arg(programName(), message) +
                      tr("Try '%1 --help' for more information.\n").arg(programName()));
    return WrongCommandLine;
}

} // namespace

bool wantsCardCheck(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--check") == 0 || std::strncmp(argv[i], "--check=", 8) == 0)
            return true;
    }
    return false;
}

int runCardCheck()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Checks a fitted VX-8212 against a settings file saved by the setup program: reads the "
           "card's configuration register once, writes nothing, and prints one line per option "
           "group with the plan's value, what the card reports and whether they agree."));
    parser.addHelpOption();
    const QCommandLineOption check(QStringLiteral("check"),
                                   tr("Compare the card with the settings file FILE."), tr("FILE"));
    const QCommandLineOption address(
        QStringLiteral("address"),
        tr("Check the card at this base I/O address in hexadecimal instead of the file's."),
        tr("HEX"));
    parser.addOptions({check, address});

    if (!parser.parse(QCoreApplication::arguments()))
        return wrong(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return wrong(
            tr("unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    const QString planFile = parser.value(check);
    if (planFile.isEmpty())
        return wrong(tr("--check needs the name of a settings file."));

    std::optional<uint16_t> base;
    if (parser.isSet(address)) {
        const QString text = parser.value(address);
        const std::optional<uint32_t> typed = cardsession::parseHexAddress(text);
        if (!typed)
            return wrong(cardsession::invalidAddressMessage(text));
        // A value past the I/O space is refused, not cut to its low 16 bits.
        if (*typed > 0xFFFF)
            return wrong(tr("the base address %1 lies past the last I/O port FFFF.").arg(text));
        if (const QString outside = cardsession::addressRangeMessage(uint16_t(*typed));
            !outside.isEmpty())
            return wrong(outside);
        base = uint16_t(*typed);
    }

    // The plan is read whole before the card is touched.
    const auto read = readSettingsFile(planFile);
    if (const auto *message = std::get_if<QString>(&read)) {
        print(stderr, QStringLiteral("%1: %2\n").arg(programName(), *message));
        return WrongCommandLine;
    }
    const CardSettings &plan = std::get<CardSettings>(read);
    const plancheck::Report report =
        plancheck::check(plan, base.value_or(uint16_t(plan.baseAddress)));
    print(stdout, plancheck::reportText(report, planFile));
    if (!report.refusal.isEmpty())
        print(stderr, QStringLiteral("%1: %2\n").arg(programName(), report.refusal));
    return report.exitStatus() == 0 ? 0 : CheckFailed;
}
