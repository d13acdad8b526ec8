#pragma once

// For the start-up benchmarks, which run a program's window under valgrind's callgrind and count
// the instructions up to a given painted frame.

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace startupbench {

// Ends the process as soon as the pass that paints the first frame of a chosen window is over
// (the frame is on the screen then), before anything else the event loop would run. The window
// is chosen by a test of the top-level widget, so that it may be one built later, by the event
// loop.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(std::function<bool(const QWidget *)> isTarget)
        : m_isTarget(std::move(isTarget))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (watched->isWidgetType() && m_isTarget(static_cast<QWidget *>(watched)->window()))
                m_painted = true;
            return false;
        case QEvent::Expose:
        case QEvent::UpdateRequest:
            // Handle the window system's expose or update request here, so that the paint pass
            // it runs is over when it returns.
            if (!watched->isWindowType())
                return false;
            watched->event(event);
            if (m_painted) {
                std::fflush(nullptr);
                _exit(0);
            }
            return true;
        default:
            return false;
        }
    }

private:
    std::function<bool(const QWidget *)> m_isTarget;
    bool m_painted = false;
};

} // namespace startupbench
