// Start-up cost of Settings next to that of an empty main window, measured by instruction counts
// under valgrind's callgrind (scripts/startup-bench.sh runs them and prints them side by side).
//   startupbench settings   the setup window, shown as the program shows it, to its first frame
//   startupbench settled    the same, on until the help window that the supporter builds at the
//                           first idle moment and shows on its first tick has painted its first
//                           frame: by then the title line and the support windows are built too
//   startupbench empty      a main window with a menu bar and a label, nothing else
// Each ends the program as soon as that frame is painted, so that the count covers loading,
// building and painting, and nothing after.

#include "firstframe.h"
#include "settingsfilemenu.h"
#include "tmainform.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const char *mode = argc == 2 ? argv[1] : "";
    const bool settings = std::strcmp(mode, "settings") == 0;
    const bool settled = std::strcmp(mode, "settled") == 0;
    const bool empty = std::strcmp(mode, "empty") == 0;
    if (!settings && !settled && !empty) {
        std::fprintf(stderr, "usage: %s settings|settled|empty\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QMainWindow *window = nullptr;
    if (empty) {
        window = new QMainWindow;
        window->menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        window->setCentralWidget(new QLabel(QStringLiteral("Setup"), window));
    } else {
        auto *mainForm = new TMainForm;
        new SettingsFileMenu(mainForm, *mainForm); // as the program wires it
        window = mainForm;
    }
    startupbench::FirstFrame firstFrame([window, settled](const QWidget *painted) {
        return settled ? painted->objectName() == QLatin1String("HelpForm") : painted == window;
    });
    window->showMaximized();
    return app.exec();
}
