#include "programarguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace startup {

namespace {

// Options the window system and widget toolkit take from the command line, written with one
// dash or two: some followed by a value, a few also as NAME=VALUE, some alone.
constexpr const char *OptionsWithValue[] = {"platform",
                                            "platformpluginpath",
                                            "platformtheme",
                                            "plugin",
                                            "qwindowgeometry",
                                            "geometry",
                                            "qwindowtitle",
                                            "title",
                                            "qwindowicon",
                                            "icon",
                                            "session",
                                            "display",
                                            "name",
                                            "style",
                                            "stylesheet",
                                            "qmljsdebugger"};
constexpr const char *OptionsWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};
constexpr const char *Flags[] = {"reverse", "testability", "nograb",
                                 "dograb",  "sync",        "widgetcount"};

QString tr(const char *text)
{
    return QCoreApplication::translate("startup", text);
}

// A byte that is no part of valid UTF-8, kept as a code point no UTF-8 text decodes to.
constexpr char16_t KeptByteBase = 0xDC00;

bool isValidUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The argument as UTF-8, each byte outside a valid sequence kept as KeptByteBase + the byte.
QString decodeArgument(const char *argument)
{
    const QByteArray bytes(argument);
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString text;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // A UTF-8 sequence is one to four bytes long.
        qsizetype length = 1;
        while (length <= 4 && !isValidUtf8(bytes.mid(i, length)))
            ++length;
        if (length <= 4) {
            text += QString::fromUtf8(bytes.mid(i, length));
            i += length;
        } else {
            text += QChar(char16_t(KeptByteBase + uchar(bytes.at(i))));
            ++i;
        }
    }
    return text;
}

// The kept byte at i, or -1. A valid character above U+FFFF is a pair of surrogates whose
// second one may lie in the same range, so only a lone one counts.
int keptByteAt(const QString &text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (c < KeptByteBase + 0x80 || c > KeptByteBase + 0xFF)
        return -1;
    return i > 0 && text.at(i - 1).isHighSurrogate() ? -1 : c - KeptByteBase;
}

// The option's name without its dashes, or null for an argument that is no option.
const char *optionName(const char *argument)
{
    if (argument[0] != '-' || argument[1] == '\0')
        return nullptr;
    return argument[1] == '-' ? argument + 2 : argument + 1;
}

} // namespace

QString programName(int argc, char **argv, const QString &fallback)
{
    if (argc < 1 || !argv[0])
        return fallback;
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    return name.isEmpty() ? fallback : name;
}

QStringList ownArguments(int argc, char **argv)
{
    QStringList arguments;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const char *argument = argv[i];
        const char *name = i > 0 && !optionsEnded ? optionName(argument) : nullptr;
        if (name && name == argument + 2 && *name == '\0') {
            optionsEnded = true; // "--"
        } else if (name) {
            bool toolkit = false;
            for (const char *option : OptionsWithValue) {
                if (std::strcmp(name, option) == 0) {
                    toolkit = true;
                    ++i; // its value
                }
            }
            for (const char *option : OptionsWithEquals)
                toolkit = toolkit || std::strncmp(name, option, std::strlen(option)) == 0;
            for (const char *flag : Flags)
                toolkit = toolkit || std::strcmp(name, flag) == 0;
            if (toolkit)
                continue;
        }
        arguments.append(decodeArgument(argument));
    }
    return arguments;
}

bool fileNameUsable(const QString &option, const QString &name, QString &error)
{
    QString shown;
    bool kept = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const int byte = keptByteAt(name, i);
        kept = kept || byte >= 0;
        shown += byte >= 0 ? QStringLiteral("\\x") + QString::number(byte, 16).toUpper()
                           : QString(name.at(i));
    }
    if (!kept)
        return true;
    error = tr("the file name '%1' given to --%2 is not valid UTF-8; use a name in UTF-8.")
                .arg(shown, option);
    return false;
}

bool optionsGivenOnce(const QCommandLineParser &parser, QString &error,
                      const QStringList &repeatable)
{
    const QStringList given = parser.optionNames();
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QString &name = given.at(i);
        if (given.indexOf(name, i + 1) > 0 && !repeatable.contains(name)) {
            error = tr("the option %1%2 is given more than once; give it once.")
                        .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
            return false;
        }
    }
    return true;
}

void holdClosedStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free number: this one, as the ones below it are open. A
        // folder can be neither read nor written as a stream, nor opened again for writing
        // through /dev/stdout.
        const int held = ::open("/", O_RDONLY | O_DIRECTORY);
        if (held >= 0 && held != fd)
            ::close(held);
    }
}

QString parseErrorText(const QCommandLineParser &parser, const QStringList &arguments)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("startup", text); };
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        // The parser names an option without its dashes and value; the user typed them.
        for (const QString &argument : arguments.mid(1)) {
            if (argument == QLatin1String("--"))
                break;
            if (!argument.startsWith(u'-'))
                continue;
            QString typed = argument.section(u'=', 0, 0);
            QString name = typed;
            while (name.startsWith(u'-'))
                name.remove(0, 1);
            if (name == unknown.first())
                return tr("unknown option '%1'.").arg(typed);
            // Short options given together ("-xy") are named one by one.
            if (!typed.startsWith(QLatin1String("--")) && name.contains(unknown.first()))
                return tr("unknown option '-%1'.").arg(unknown.first());
        }
        return tr("unknown option '%1'.").arg(unknown.first());
    }
    // The parser's sentence for an option given without the value it takes.
    static const QRegularExpression missingValue(QStringLiteral("^Missing value after '(.+)'\\.$"));
    const QString text = parser.errorText();
    if (const QRegularExpressionMatch match = missingValue.match(text); match.hasMatch())
        return tr("%1 needs a value.").arg(match.captured(1));
    return text;
}

bool writeWhole(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    errno = 0;
    const bool whole =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    return std::fflush(stream) == 0 && whole;
}

QString reportNotWritten(int error)
{
    return QCoreApplication::translate("startup",
                                       "Writing the report to standard output failed: %1.")
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

bool printToStandardOutput(const QString &program, const QString &text)
{
    if (writeWhole(stdout, text))
        return true;
    const int error = errno;
    const QString reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                      : QCoreApplication::translate("startup", "write error");
    writeWhole(stderr,
               QCoreApplication::translate("startup", "%1: Writing standard output failed: %2.\n")
                   .arg(program, reason));
    return false;
}

} // namespace startup
