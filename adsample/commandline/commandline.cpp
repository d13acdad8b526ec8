#include "commandline.h"

#include "baseaddress.h"
#include "cardsession.h"
#include "programarguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace adsample {

namespace {

constexpr int MaxPolls = 1000000000;
constexpr int MaxIntervalMs = 24 * 60 * 60 * 1000;
constexpr double MaxToleranceMv = 20000; // the widest A/D span

QString tr(const char *text)
{
    return QCoreApplication::translate("adsample", text);
}

// A mode is chosen by its option; the options listed with it belong to it alone.
struct ModeOption
{
    Mode mode;
    const char *name;
    QStringList options;
};

const QList<ModeOption> &modeOptions()
{
    static const QList<ModeOption> modes = {
        {Mode::Read,
         "read",
         {QStringLiteral("address"), QStringLiteral("count"), QStringLiteral("interval-ms"),
          QStringLiteral("csv"), QStringLiteral("dac0"), QStringLiteral("dac1")}},
        {Mode::Check, "check", {QStringLiteral("address")}},
        {Mode::SelfTest,
         "selftest",
         {QStringLiteral("address"), QStringLiteral("loop"), QStringLiteral("tolerance-mv"),
          QStringLiteral("csv")}},
    };
    return modes;
}

// Sets error to what is wrong with the command line, for a return of no command line.
std::nullopt_t wrong(QString &error, const QString &message)
{
    error = message;
    return std::nullopt;
}

// One rule for every number of the command line, as for an address: the digits as written,
// with no blank around or within them and no plus sign; the conversions would pass over both.
bool plainNumber(const QString &text)
{
    return !text.startsWith(QLatin1Char('+')) &&
           std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

bool parseWhole(const QString &text, int min, int max, int &value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    // No whole number here is below 0: a minus sign is refused, on "-0" too.
    if (!ok || v < min || v > max || !plainNumber(text) ||
        (min >= 0 && text.startsWith(QLatin1Char('-'))))
        return false;
    value = v;
    return true;
}

// A number with a fraction, as the C locale writes it; empty for any other text.
std::optional<double> parseReal(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || !plainNumber(text))
        return std::nullopt;
    return value;
}

// --dac0 and --dac1 of --read: volts, checked against the DAC's range once Begin has read it.
bool outputOptions(const QCommandLineParser &parser, ReadOptions &read, QString &error)
{
    for (int dac : {0, 1}) {
        const QString name = QStringLiteral("dac%1").arg(dac);
        if (!parser.isSet(name))
            continue;
        const QString text = parser.value(name);
        const std::optional<double> volts = parseReal(text);
        // A value below 0 V is refused by the DAC's range once Begin has read it; a minus sign
        // on zero would pass that check as 0 V, so it is refused here with the text as typed.
        if (!volts || (*volts == 0 && std::signbit(*volts))) {
            error = tr("--%1 needs volts within DAC %2's range, 0 to 10 V or 0 to 5 V as its "
                       "jumper sets it, not '%3'.")
                        .arg(name)
                        .arg(dac)
                        .arg(text);
            return false;
        }
        (dac == 0 ? read.dac0Volts : read.dac1Volts) = *volts;
    }
    return true;
}

// --address, in a mode that takes it; base stays as it is when the option is not given.
bool addressOption(const QCommandLineParser &parser, uint16_t &base, QString &error)
{
    if (!parser.isSet(QStringLiteral("address")))
        return true;
    const std::optional<uint16_t> given =
        addressArgument(parser.value(QStringLiteral("address")), error);
    if (given)
        base = *given;
    return given.has_value();
}

// --csv of --read and --selftest: the file name, used byte for byte; left empty when the option
// is not given.
bool csvOption(const QCommandLineParser &parser, QString &path, QString &error)
{
    if (!parser.isSet(QStringLiteral("csv")))
        return true;
    path = parser.value(QStringLiteral("csv"));
    if (path.isEmpty()) {
        error = tr("--csv needs a file name.");
        return false;
    }
    return startup::fileNameUsable(QStringLiteral("csv"), path, error);
}

// The options of --read, checked before any port is used.
std::optional<CommandLine> readOptions(CommandLine command, const QCommandLineParser &parser,
                                       QString &error)
{
    ReadOptions &read = command.read;
    if (!addressOption(parser, read.base, error))
        return std::nullopt;
    const QString count = parser.value(QStringLiteral("count"));
    if (parser.isSet(QStringLiteral("count")) && !parseWhole(count, 1, MaxPolls, read.polls))
        return wrong(error, tr("--count needs a whole number of polls from 1 to %1, not '%2'.")
                                .arg(MaxPolls)
                                .arg(count));
    const QString interval = parser.value(QStringLiteral("interval-ms"));
    if (parser.isSet(QStringLiteral("interval-ms")) &&
        !parseWhole(interval, 0, MaxIntervalMs, read.pauseMs))
        return wrong(error, tr("--interval-ms needs a whole number of milliseconds from 0 to "
                               "%1, not '%2'.")
                                .arg(MaxIntervalMs)
                                .arg(interval));
    if (!csvOption(parser, read.csvPath, error) || !outputOptions(parser, read, error))
        return std::nullopt;
    return command;
}

// The options of --selftest; an input is checked against the card's input mode once it is read.
std::optional<CommandLine> selfTestOptions(CommandLine command, const QCommandLineParser &parser,
                                           QString &error)
{
    SelfTestOptions &test = command.selfTest;
    if (!addressOption(parser, test.base, error))
        return std::nullopt;
    for (const QString &loop : parser.values(QStringLiteral("loop"))) {
        const QStringList parts = loop.split(QLatin1Char(':'));
        int dac = -1;
        int input = -1;
        if (parts.size() != 2 || !parseWhole(parts[0], 0, 1, dac) ||
            !parseWhole(parts[1], 0, 15, input))
            return wrong(error, tr("--loop needs DAC:INPUT, a DAC 0 or 1 and an input from 0 "
                                   "to 15 (0 to 7 with differential inputs), not '%1'.")
                                    .arg(loop));
        // The same wiring twice would sweep it twice and report it twice; both DACs wired to
        // one input would tie the two outputs together.
        for (const auto &earlier : std::as_const(test.loops)) {
            if (earlier.first == dac && earlier.second == input)
                return wrong(error, tr("--loop %1:%2 is given twice.").arg(dac).arg(input));
            if (earlier.second == input)
                return wrong(error, tr("--loop %1:%3 and --loop %2:%3 wire both DACs to input "
                                       "%3: wire each DAC to an input of its own.")
                                        .arg(earlier.first)
                                        .arg(dac)
                                        .arg(input));
        }
        test.loops.append({dac, input});
    }
    const QString tolerance = parser.value(QStringLiteral("tolerance-mv"));
    if (parser.isSet(QStringLiteral("tolerance-mv"))) {
        const std::optional<double> millivolts = parseReal(tolerance);
        test.toleranceMv = millivolts.value_or(0);
        if (!millivolts || test.toleranceMv <= 0 || test.toleranceMv > MaxToleranceMv)
            return wrong(error, tr("--tolerance-mv needs a number of millivolts above 0 and at "
                                   "most %1, not '%2'.")
                                    .arg(MaxToleranceMv)
                                    .arg(tolerance));
    }
    if (!csvOption(parser, test.csvPath, error))
        return std::nullopt;
    return command;
}

// The options of --check; the settings file itself is read when the check runs.
std::optional<CommandLine> checkOptions(CommandLine command, const QCommandLineParser &parser,
                                        QString &error)
{
    CheckOptions &check = command.check;
    check.planFile = parser.value(QStringLiteral("check"));
    if (check.planFile.isEmpty())
        return wrong(error, tr("--check needs the name of a settings file."));
    if (!startup::fileNameUsable(QStringLiteral("check"), check.planFile, error))
        return std::nullopt;
    if (parser.isSet(QStringLiteral("address"))) {
        check.base = addressArgument(parser.value(QStringLiteral("address")), error);
        if (!check.base)
            return std::nullopt;
    }
    return command;
}

} // namespace

std::optional<uint16_t> addressArgument(const QString &text, QString &error)
{
    const bool prefixed =
        text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"));
    const QString digits = prefixed ? text.mid(2) : text;
    if (!parseHexAddress(digits)) {
        error =
            tr("'%1' is not a hexadecimal address (0 to %2).")
                .arg(text, QString::number(VX8212_LAST_PORT - VX8212_LAST_REGISTER, 16).toUpper());
        return std::nullopt;
    }
    // A number past the I/O space gets the reason it cannot be used.
    return cardsession::baseAddress(digits, error);
}

std::optional<CommandLine> readCommandLine(const QStringList &arguments, const QString &program,
                                           QString &error)
{
    CommandLine command;
    command.program = program;

    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Test program for the VX-8212 card. Without --read, --check or --selftest it opens "
           "its window; with --read it polls the card's analog inputs without any window and "
           "prints comma-separated values: one header line, then per poll the local time, each "
           "channel's raw result and volts, and the volts written to both DACs (0 V, as the "
           "window's step 0, unless --dac0 or --dac1 set them). With --check it compares the "
           "card with a settings file saved by the setup program, reading only the card's "
           "configuration register. With --selftest it tests the analog inputs and outputs "
           "through DACs wired back to inputs."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("read"), tr("Read the card without a window and print the readings.")},
        {QStringLiteral("address"),
         tr("The card's base I/O address in hexadecimal, with or without 0x (300 with --read "
            "and --selftest)."),
         tr("HEX")},
        {QStringLiteral("count"), tr("Number of polls (1, at most %1).").arg(MaxPolls), tr("N")},
        {QStringLiteral("interval-ms"), tr("Milliseconds between polls (1000)."), tr("MS")},
        {QStringLiteral("csv"),
         tr("Write the readings to FILE instead of standard output; with --selftest, one row "
            "per sweep point."),
         tr("FILE")},
        {QStringLiteral("check"),
         tr("Compare the card with the settings file FILE without a window (at the file's base "
            "address unless --address is given)."),
         tr("FILE")},
        {QStringLiteral("dac0"),
         tr("With --read: write VOLTS to DAC 0 on every poll (0); 0 V again at the end."),
         tr("VOLTS")},
        {QStringLiteral("dac1"),
         tr("With --read: write VOLTS to DAC 1 on every poll (0); 0 V again at the end."),
         tr("VOLTS")},
        {QStringLiteral("selftest"),
         tr("Test the analog path without a window: the offset and noise of every input, then "
            "a sweep of each DAC wired back to an input. Drives the DACs; exit status 0 when "
            "every loop passes.")},
        {QStringLiteral("loop"),
         tr("With --selftest: DAC (0 or 1) is wired to INPUT; give it once per loop."),
         tr("DAC:INPUT")},
        {QStringLiteral("tolerance-mv"),
         tr("With --selftest: the error a point may have, in millivolts (20)."), tr("MV")},
    });

    if (!parser.parse(arguments))
        return wrong(error, startup::parseErrorText(parser, arguments));
    // Each --loop names one more wiring to sweep.
    if (!startup::optionsGivenOnce(parser, error, {QStringLiteral("loop")}))
        return std::nullopt;
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        command.mode = Mode::Help;
        // Read before any application object exists, Qt cannot name the program itself.
        command.text = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
        return command;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        command.mode = Mode::Version;
        return command;
    }
    if (!parser.positionalArguments().isEmpty())
        return wrong(
            error, tr("unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));

    const ModeOption *chosen = nullptr;
    for (const ModeOption &mode : modeOptions()) {
        if (!parser.isSet(QLatin1String(mode.name)))
            continue;
        if (chosen)
            return wrong(error, tr("--%1 and --%2 cannot be given together.")
                                    .arg(QLatin1String(chosen->name), QLatin1String(mode.name)));
        chosen = &mode;
    }
    // An option of a mode without that mode would otherwise open the window, doing nothing of
    // what was asked.
    for (const QString &option : parser.optionNames()) {
        QStringList modesOfOption;
        for (const ModeOption &mode : modeOptions())
            if (mode.options.contains(option))
                modesOfOption << QStringLiteral("--") + QLatin1String(mode.name);
        if (!modesOfOption.isEmpty() && !(chosen && chosen->options.contains(option)))
            return wrong(
                error, tr("the option --%1 needs %2.").arg(option, modesOfOption.join(tr(" or "))));
    }

    command.mode = chosen ? chosen->mode : Mode::Window;
    if (command.mode == Mode::Read)
        return readOptions(command, parser, error);
    if (command.mode == Mode::Check)
        return checkOptions(command, parser, error);
    if (command.mode == Mode::SelfTest)
        return selfTestOptions(command, parser, error);
    return command;
}

int reportWrongCommandLine(const QString &program, const QString &error)
{
    QString message = error;
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n%s\n", qPrintable(program), qPrintable(message),
                 qPrintable(tr("Try '%1 --help' for more information.").arg(program)));
    return WrongCommandLine;
}

} // namespace adsample
