#include "chartwindows.h"

#include "programmodule.h"

#include <QCoreApplication>

// Defined where the windows are linked in (the tests); the program itself finds them in the
// module.
#pragma weak adsampleChartWindows

namespace chartwindows {

namespace {
const startup::ModuleFailure kMissing{
    "chartwindows",
    QT_TRANSLATE_NOOP("chartwindows", "The chart and self-test windows cannot be opened: their "
                                      "module %1 did not load (%2). Reinstalling the program's "
                                      "package puts it back.")};
} // namespace

QString modulePath()
{
    return startup::programModulePath(VX_CHART_MODULE_PATH);
}

ChartWindows *load(QString &error)
{
    return startup::loadProgramModule(adsampleChartWindows, modulePath(), "adsampleChartWindows",
                                      kMissing, error);
}

} // namespace chartwindows
