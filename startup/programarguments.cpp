#include "programarguments.h"

#include <QFileInfo>

#include <cstring>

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
        arguments.append(QString::fromLocal8Bit(argument));
    }
    return arguments;
}

} // namespace startup
