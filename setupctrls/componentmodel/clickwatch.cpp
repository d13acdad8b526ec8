/*
 * Recognises clicks on a control through an event filter that the control owns, keeping the state
 * between press and release in one flag.
 */
#include "componentmodel/clickwatch.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

ClickWatch::ClickWatch(QWidget *control, std::function<void()> onClick)
    : QObject(control)
    , m_control(control)
    , m_onClick(std::move(onClick))
{
    control->installEventFilter(this);
}

bool ClickWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // Pressing another button in between clears the flag, so the left release that follows is
        // no click.
        m_pressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The control also gets releases outside it while the button is held, hence the position
        // check.
        const bool click = m_pressed && m_control->rect().contains(mouse->position().toPoint());
        m_pressed = false;
        if (click) {
            // A handler may close and free the control, and this watch with it; the release
            // then goes no further.
            const QPointer<QWidget> control(m_control);
            // The copy keeps the function alive while it runs, even if the watch is freed.
            const auto onClick = m_onClick;
            onClick();
            return !control;
        }
    }
    return false;
}
