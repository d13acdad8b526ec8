#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The platform's click for a drawn control: a left press and a left release over it. Installed
// once on the control, it watches the control's mouse events (which go on to the control as
// before) and runs the handler when a release completes a click.
class ClickWatch : public QObject
{
public:
    ClickWatch(QWidget *control, std::function<void()> onClick);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;
    std::function<void()> m_onClick;
    bool m_pressed = false;
};
