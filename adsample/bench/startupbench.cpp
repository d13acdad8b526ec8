// Start-up cost of adsample's window, measured by instruction counts under valgrind's callgrind
// (scripts/startup-bench.sh prints it beside an empty main window's): the sample window, shown
// as the program shows it, up to its first painted frame, and nothing after.

#include "firstframe.h"
#include "sample0.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TMainFomr window;
    startupbench::FirstFrame firstFrame(
        [&window](const QWidget *painted) { return painted == &window; });
    window.show();
    return app.exec();
}
