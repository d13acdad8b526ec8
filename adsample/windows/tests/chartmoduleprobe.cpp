// Run from the program's folder of the build tree, linked as the program is, with the session's
// and the windows' units in whole and exported: the chart windows' module loads there, builds
// both its windows on the program's units, and holds no copy of them itself.
#include "chartwindows.h"

#include <QApplication>
#include <QDialog>
#include <QFile>

#include <cstdio>
#include <dlfcn.h>

namespace {

// Units of the session that the module uses, by their linker names.
constexpr const char *ProgramUnits[] = {
    "_ZN8selftest4Test4stepEv",                                // selftest::Test::step()
    "_ZN8selftest10reportTextERKNS_6ReportE",                  // selftest::reportText()
    "_ZN8selftest8sweepTopERKN11cardsession13ConfigurationEi", // selftest::sweepTop()
};

int fail(const char *what, const char *detail = "")
{
    std::fprintf(stderr, "%s%s\n", what, detail);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString error;
    ChartWindows *windows = chartwindows::load(error);
    if (!windows)
        return fail("the module did not load: ", qPrintable(error));

    // The module's own scope is itself and the libraries it names, without the program: a unit
    // found there would be a second copy in the process.
    void *module =
        dlopen(QFile::encodeName(chartwindows::modulePath()).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return fail("the loaded module is not found by its path: ", dlerror());
    for (const char *unit : ProgramUnits) {
        if (dlsym(module, unit))
            return fail("the module holds a copy of ", unit);
        if (!dlsym(RTLD_DEFAULT, unit))
            return fail("the program does not export ", unit);
    }
    dlclose(module);

    QWidget *chart = windows->newChartForm(nullptr);
    cardsession::Reading reading;
    reading.time = QDateTime::currentDateTime();
    reading.channels = 8;
    windows->addReading(chart, reading);
    delete chart;
    QDialog *selfTest =
        windows->newSelfTestForm(cardsession::Configuration::read(0x300, 0x07), nullptr, {}, {});
    if (!selfTest || windows->selfTestRunning(selfTest))
        return fail("the self-test window was not made idle");
    delete selfTest;
    return 0;
}
