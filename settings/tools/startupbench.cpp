// Start-up cost of Settings next to that of an empty main window, measured by instruction counts
// under valgrind's callgrind (scripts/startup-bench.sh runs both and prints them side by side).
//   startupbench settings   the setup window, shown as the program shows it
//   startupbench empty      a main window with a menu bar and a label, nothing else
// Either way the program ends as soon as the window's first frame is painted, so that the count
// covers loading, building and the first paint, and nothing after.

#include "settingsfilemenu.h"
#include "tmainform.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Ends the process as soon as the pass that paints the window's first frame is over (the frame
// is on the screen then), before anything else the event loop would run.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }

    // The window system's handle exists once the window is shown.
    void watchHandle() { m_window->windowHandle()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Paint)
                m_painted = true;
            return false;
        }
        // Handle the window system's expose or update request here, so that the paint pass it
        // runs is over when it returns.
        if (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest)
            return false;
        static_cast<QObject *>(watched)->event(event);
        if (m_painted) {
            std::fflush(nullptr);
            _exit(0);
        }
        return true;
    }

private:
    QWidget *m_window;
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    const bool settings = argc == 2 && std::strcmp(argv[1], "settings") == 0;
    const bool empty = argc == 2 && std::strcmp(argv[1], "empty") == 0;
    if (!settings && !empty) {
        std::fprintf(stderr, "usage: %s settings|empty\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QPointer<QMainWindow> window;
    if (settings) {
        auto *mainForm = new TMainForm;
        new SettingsFileMenu(mainForm, *mainForm); // as the program wires it
        window = mainForm;
    } else {
        window = new QMainWindow;
        window->menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        window->setCentralWidget(new QLabel(QStringLiteral("Setup"), window));
    }
    FirstFrame firstFrame(window);
    window->showMaximized();
    firstFrame.watchHandle();
    return app.exec();
}
