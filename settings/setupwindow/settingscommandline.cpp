#include "settingscommandline.h"

#include "cardsettings.h"
#include "errorbox.h"
#include "jumperlayout.h"
#include "programarguments.h"
#include "settingsfilemenu.h"
#include "sheetoutput.h"
#include "toolkitmessages.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>

namespace SettingsCommandLine {
namespace {
constexpr int kFailed = 1;
constexpr int kWrongCommandLine = 2;

const char kOpen[] = "open";
const char kExportSheet[] = "export-sheet";

// Before an application object exists, translate() gives the source text back, so read() can use
// this too.
QString tr(const char *text)
{
    return QCoreApplication::translate("SettingsCommandLine", text);
}

void setNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("Settings"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VX_VERSION));
}

void setUp(QCommandLineParser &parser)
{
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

// While it lives, centres a box over a window that is shown but not yet on the screen once the
// window system has placed and sized it (the window is exposed).
class CentreOnceExposed : public QObject
{
public:
    CentreOnceExposed(QWidget &window, QWidget &box)
        : m_window(window)
        , m_box(box)
    {
        if (QWindow *handle = window.windowHandle(); handle && !handle->isExposed())
            handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Once the expose is handled, with the window's placed geometry.
            QTimer::singleShot(0, this, [this] {
                if (m_box.isVisible())
                    m_box.move(m_window.frameGeometry().center() - m_box.rect().center());
            });
        }
        return false;
    }

private:
    QWidget &m_window;
    QWidget &m_box;
};

// "Settings: message", named as the program was started.
void tell(const Options &options, const QString &message)
{
    startup::writeWhole(stderr, QStringLiteral("%1: %2\n").arg(options.program, message));
}
} // namespace

std::optional<int> read(const QStringList &arguments, const QString &program, Options &options)
{
    options = Options();
    options.program = program;
    const auto wrong = [&program](const QString &message) {
        startup::writeWhole(
            stderr, tr("%1: %2\nTry '%1 --help' for more information.\n").arg(program, message));
        return kWrongCommandLine;
    };
    QCommandLineParser parser;
    setUp(parser);
    if (!parser.parse(arguments))
        return wrong(startup::parseErrorText(parser, arguments));
    if (QString repeated; !startup::optionsGivenOnce(parser, repeated))
        return wrong(repeated);
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        // Read before any application object exists, Qt cannot name the program itself.
        const QString help =
            parser.helpText().replace(QStringLiteral("<executable_name>"), program);
        return startup::printToStandardOutput(program, help) ? 0 : 1;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        const QString version = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(VX_VERSION));
        return startup::printToStandardOutput(program, version) ? 0 : 1;
    }
    if (!parser.positionalArguments().isEmpty())
        return wrong(tr("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    for (const char *name : {kOpen, kExportSheet}) {
        const QString option = QLatin1String(name);
        if (parser.isSet(option) && parser.value(option).isEmpty())
            return wrong(tr("--%1 needs a file name.").arg(option));
        if (QString problem; !startup::fileNameUsable(option, parser.value(option), problem))
            return wrong(problem);
    }
    options.open = parser.value(QLatin1String(kOpen));
    options.exportSheet = parser.value(QLatin1String(kExportSheet));
    return std::nullopt;
}

int exportSheet(int argc, char **argv, const Options &options)
{
    // No window is ever shown: the offscreen platform needs no X server or Wayland compositor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    startup::silenceToolkitMessages();
    QGuiApplication app(argc, argv);
    setNames();
    CardSettings settings = jumpermodel::settingsAtStart();
    if (!options.open.isEmpty()) {
        QString error;
        const std::optional<CardSettings> read = readSettingsFile(options.open, error);
        if (!read) {
            tell(options, error);
            return kFailed;
        }
        settings = *read;
    }
    // A FIFO is waited on until its reader comes, as a shell's redirection would.
    QString sheetFailure;
    if (!writeJumperSheetPdf(options.exportSheet,
                             jumperSheetOf(settings, QDate::currentDate(), options.open),
                             sheetFailure, fileio::NoReader::Wait)) {
        tell(options, sheetFailure);
        return kFailed;
    }
    return 0;
}

void prepareWindow(QWidget &window, SettingsFileMenu &fileMenu, const Options &options)
{
    setNames();
    if (options.open.isEmpty())
        return;
    QString openFailure;
    if (fileMenu.openSettings(options.open, openFailure))
        return;
    tell(options, openFailure);
    // Told once the event loop runs, before the help window comes. A box is centred on its
    // window when it opens; where the window system has not yet placed and sized the window, the
    // box is centred again once it has, so that it never stays at the screen's corner.
    QTimer::singleShot(0, &window, [&window, openFailure] {
        QMessageBox box(QMessageBox::Warning, windowhelpers::messageBoxTitle(), openFailure,
                        QMessageBox::Ok, &window);
        const CentreOnceExposed centre(window, box);
        box.exec();
    });
}

} // namespace SettingsCommandLine
