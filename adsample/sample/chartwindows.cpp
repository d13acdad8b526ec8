#include "chartwindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

// Defined where the windows are linked in (the tests); the program itself finds them in the
// module.
#pragma weak adsampleChartWindows

namespace chartwindows {

QString modulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" VX_CHART_MODULE_FOLDER "/" VX_CHART_MODULE_FILE));
}

ChartWindows *load(QString &error)
{
    if (adsampleChartWindows)
        return adsampleChartWindows();
    static ChartWindows *loaded = nullptr;
    if (loaded)
        return loaded;
    // Kept loaded to the end: the windows it builds live on.
    QLibrary module(modulePath());
    using Entry = ChartWindows *(*)();
    const auto entry =
        module.load() ? reinterpret_cast<Entry>(module.resolve("adsampleChartWindows")) : nullptr;
    if (!entry) {
        error = QCoreApplication::translate("chartwindows",
                                            "The chart and self-test windows cannot be opened: "
                                            "their module %1 did not load (%2). Reinstalling the "
                                            "program's package puts it back.")
                    .arg(QDir::toNativeSeparators(modulePath()), module.errorString());
        return nullptr;
    }
    loaded = entry();
    return loaded;
}

} // namespace chartwindows
