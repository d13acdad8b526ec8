#include "settingscommandline.h"

#include "cardsettings.h"
#include "jumpersheet.h"
#include "tmainform.h"
#include "windowsettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace SettingsCommandLine {
namespace {
constexpr int kFailed = 1;
constexpr int kWrongCommandLine = 2;

const char kOpen[] = "open";
const char kExportSheet[] = "export-sheet";

QString tr(const char *text)
{
    return QCoreApplication::translate("SettingsCommandLine", text);
}

void printTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void setUp(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationName(QStringLiteral("Settings"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VX_VERSION));
    parser.setApplicationDescription(
        tr("Jumper setup of the Dalvex VX-8212 card: choose its settings on a picture of the "
           "card, save and open them as settings files, and print a jumper sheet for the bench."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QLatin1String(kOpen),
                      tr("Start with the settings of the settings file <file>."), tr("file")});
    parser.addOption({QLatin1String(kExportSheet),
                      tr("Write the jumper sheet of the settings to the PDF <pdf> and end without "
                         "showing a window."),
                      tr("pdf")});
}

// Reads the command line; gives an exit status when it is wrong or fully answered (help,
// version).
std::optional<int> parse(QCommandLineParser &parser, const QStringList &arguments)
{
    setUp(parser);
    if (!parser.parse(arguments)) {
        printTo(stderr, tr("Settings: %1\nTry \"Settings --help\".\n").arg(parser.errorText()));
        return kWrongCommandLine;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        printTo(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printTo(stdout,
                QStringLiteral("Settings %1\n").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printTo(stderr, tr("Settings: unexpected argument \"%1\"\nTry \"Settings --help\".\n")
                            .arg(parser.positionalArguments().first()));
        return kWrongCommandLine;
    }
    for (const char *name : {kOpen, kExportSheet}) {
        if (parser.isSet(QLatin1String(name)) && parser.value(QLatin1String(name)).isEmpty()) {
            printTo(stderr, tr("Settings: --%1 needs a file name\n").arg(QLatin1String(name)));
            return kWrongCommandLine;
        }
    }
    return std::nullopt;
}

// Applies the settings file of --open, if any; gives the message when it cannot be used.
QString openRequested(const QCommandLineParser &parser, TMainForm &window)
{
    if (!parser.isSet(QLatin1String(kOpen)))
        return QString();
    auto read = readSettingsFile(parser.value(QLatin1String(kOpen)));
    if (const auto *message = std::get_if<QString>(&read))
        return *message;
    applySettings(window, std::get<CardSettings>(read));
    return QString();
}
} // namespace

bool needsNoWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(arg, option) == 0)
                return true;
        }
        if (std::strncmp(arg, "--export-sheet", 14) == 0 && (arg[14] == '\0' || arg[14] == '='))
            return true;
        // "--open" without its file is a wrong command line, told without opening a window.
        if (i == argc - 1 && std::strcmp(arg, "--open") == 0)
            return true;
    }
    return false;
}

int runWithoutWindow(int argc, char **argv)
{
    // No window is ever shown: the offscreen platform needs no X server or Wayland compositor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    if (const auto status = parse(parser, QCoreApplication::arguments()))
        return *status;

    TMainForm window;
    const QString openFailure = openRequested(parser, window);
    if (!openFailure.isEmpty()) {
        printTo(stderr, QStringLiteral("Settings: %1\n").arg(openFailure));
        return kFailed;
    }
    // A FIFO is waited on until its reader comes, as a shell's redirection would.
    const QString sheetFailure =
        writeJumperSheetPdf(parser.value(QLatin1String(kExportSheet)),
                            jumperSheetOf(window, QDate::currentDate()), fileio::NoReader::Wait);
    if (!sheetFailure.isEmpty()) {
        printTo(stderr, QStringLiteral("Settings: %1\n").arg(sheetFailure));
        return kFailed;
    }
    return 0;
}

std::optional<int> prepareWindow(TMainForm &window, const QStringList &arguments)
{
    QCommandLineParser parser;
    if (const auto status = parse(parser, arguments))
        return status;
    const QString openFailure = openRequested(parser, window);
    if (!openFailure.isEmpty()) {
        printTo(stderr, QStringLiteral("Settings: %1\n").arg(openFailure));
        // Told once the window is on the screen, over it.
        QTimer::singleShot(0, &window, [&window, openFailure] {
            QMessageBox::warning(&window, tr("Open Settings"), openFailure);
        });
    }
    return std::nullopt;
}

} // namespace SettingsCommandLine
