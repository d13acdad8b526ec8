/*
 * Paints a clickable jumper and redraws it when its orientation, colours or border style change.
 * Setters store a value and request a repaint only on a real change, so the drawing work stays in
 * paintEvent, which composes an image from the current state and copies it to the widget. A click
 * needs both mouse handlers, which share m_click, and ends in the m_onClick callback.
 */
#include "tjumper.h"

#include <QMouseEvent>
#include <QPainter>

using namespace SetupCtrls;

TJumper::TJumper(QSize size, bool capOutlinedAlways, QWidget *parent)
    : QWidget(parent)
    , m_capOutlinedAlways(capOutlinedAlways)
{
    resize(size);
    // Qt no longer erases the background before painting, so paintEvent has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TJumper::setOrientation(TOrientationType orientation)
{
    if (m_orientation == orientation)
        return;
    // Only noted here; the next paintEvent hands the flag to exchangeSizeIfDue.
    if (crossesAxis(m_orientation, orientation))
        m_sizeExchange = true;
    m_orientation = orientation;
    update();
}

void TJumper::setBaseColor(TColor color)
{
    if (assignChanged(m_baseColor, color))
        update();
}

void TJumper::setPinColor(TColor color)
{
    if (assignChanged(m_pinColor, color))
        update();
}

void TJumper::setJumperColor(TColor color)
{
    if (assignChanged(m_jumperColor, color))
        update();
}

void TJumper::setBorderStyle(TBorderStyle style)
{
    if (assignChanged(m_borderStyle, style))
        update();
}

void TJumper::Click()
{
    stepOnClick();
    if (m_onClick)
        m_onClick(this);
}

void TJumper::positionChanged()
{
    update();
}

void TJumper::paintEvent(QPaintEvent *)
{
    const QSize frame = drawingFrame(m_orientation, width(), height());
    composeJumper(
        this, figure(frame.width(), frame.height()),
        {m_baseColor, m_pinColor, m_jumperColor, m_borderStyle, m_orientation, m_capOutlinedAlways},
        m_drawing, m_output);
    exchangeSizeIfDue(this, m_sizeExchange, m_painted);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_output, QRect(0, 0, width(), height()));
    m_painted = true;
}

void TJumper::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    QWidget::mousePressEvent(event);
}

void TJumper::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_click.release(this, event);
    QWidget::mouseReleaseEvent(event);
    // Click runs last, so nothing here touches the widget after the host's handler returns.
    if (click)
        Click();
}
