/*
 * Keeps the cap's position and look in fields whose setters schedule a repaint when a value
 * changes, and draws the whole picture from them in paintEvent(). Mouse events go through m_click;
 * when it reports a click, Click() moves the cap with setJumperState() and then runs the handler.
 */
#include "tthreejumper.h"

#include "jumperpaint.h"

#include <QMouseEvent>
#include <QPainter>

using namespace SetupCtrls;

TThreeJumper::TThreeJumper(QWidget *parent)
    : QWidget(parent)
{
    resize(43, 18);
    // Qt does not erase the background with this attribute, so paintEvent() has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TThreeJumper::setJumperState(TJumperState state)
{
    if (m_state == state || (state == jsOpen && !m_allowOpen))
        return;
    m_state = state;
    update();
}

void TThreeJumper::setAllowOpen(bool allow)
{
    if (m_allowOpen == allow)
        return;
    m_allowOpen = allow;
    // m_allowOpen is already false here and jsLeft passes the check in setJumperState(), so no cap
    // stays open once open is disallowed.
    if (!allow && m_state == jsOpen)
        setJumperState(jsLeft);
    update();
}

void TThreeJumper::setOrientation(TOrientationType orientation)
{
    if (m_orientation == orientation)
        return;
    // The size is not changed here; paintEvent() hands the flag to exchangeSizeIfDue().
    if (crossesAxis(m_orientation, orientation))
        m_sizeExchange = true;
    m_orientation = orientation;
    update();
}

void TThreeJumper::setBaseColor(TColor color)
{
    if (assignChanged(m_baseColor, color))
        update();
}

void TThreeJumper::setPinColor(TColor color)
{
    if (assignChanged(m_pinColor, color))
        update();
}

void TThreeJumper::setJumperColor(TColor color)
{
    if (assignChanged(m_jumperColor, color))
        update();
}

void TThreeJumper::setBorderStyle(TBorderStyle style)
{
    if (assignChanged(m_borderStyle, style))
        update();
}

void TThreeJumper::Click()
{
    switch (m_state) {
    case jsOpen:
        setJumperState(jsLeft);
        break;
    case jsLeft:
        setJumperState(jsRight);
        break;
    case jsRight:
        setJumperState(m_allowOpen ? jsOpen : jsLeft);
        break;
    }
    if (m_onClick)
        m_onClick(this);
}

void TThreeJumper::paintEvent(QPaintEvent *)
{
    const QSize frame = drawingFrame(m_orientation, width(), height());
    const JumperFigure figure = threePinFigure(frame.width(), frame.height(), m_state);
    composeJumper(this, figure,
                  {m_baseColor, m_pinColor, m_jumperColor, m_borderStyle, m_orientation, true},
                  m_drawing, m_output);
    // m_painted is set only at the end, so the first paint still passes false here.
    exchangeSizeIfDue(this, m_sizeExchange, m_painted);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_output, QRect(0, 0, width(), height()));
    m_painted = true;
}

void TThreeJumper::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    QWidget::mousePressEvent(event);
}

void TThreeJumper::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_click.release(this, event);
    QWidget::mouseReleaseEvent(event);
    // The handler may run any code, so nothing here uses the widget after Click().
    if (click)
        Click();
}
