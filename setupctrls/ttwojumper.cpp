#include "ttwojumper.h"

#include "jumperpaint.h"
#include "tradiopanel.h"

#include <QMouseEvent>
#include <QPainter>

using namespace SetupCtrls;

TTwoJumper::TTwoJumper(QWidget *parent)
    : QWidget(parent)
{
    resize(34, 18);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTwoJumper::setClosed(bool closed)
{
    if (m_closed == closed)
        return;
    m_closed = closed;
    update();
}

void TTwoJumper::setOrientation(TOrientationType orientation)
{
    if (m_orientation == orientation)
        return;
    if (crossesAxis(m_orientation, orientation))
        m_sizeExchange = true;
    m_orientation = orientation;
    update();
}

void TTwoJumper::setBaseColor(TColor color)
{
    if (assignChanged(m_baseColor, color))
        update();
}

void TTwoJumper::setPinColor(TColor color)
{
    if (assignChanged(m_pinColor, color))
        update();
}

void TTwoJumper::setJumperColor(TColor color)
{
    if (assignChanged(m_jumperColor, color))
        update();
}

void TTwoJumper::setBorderStyle(TBorderStyle style)
{
    if (assignChanged(m_borderStyle, style))
        update();
}

void TTwoJumper::Click()
{
    m_closed = !m_closed;
    update();
    QWidget *panel = parentWidget();
    if (isExactClass(panel, "TRadioPanel") && panel->property("RadioEnabled").toBool())
        static_cast<TRadioPanel *>(panel)->RadioSelect(this);
    if (m_onClick)
        m_onClick(this);
}

void TTwoJumper::paintEvent(QPaintEvent *)
{
    const QSize frame = drawingFrame(m_orientation, width(), height());
    const JumperFigure figure = twoPinFigure(frame.width(), frame.height(), m_closed);
    composeJumper(this, figure,
                  {m_baseColor, m_pinColor, m_jumperColor, m_borderStyle, m_orientation, false},
                  m_drawing, m_output);
    exchangeSizeIfDue(this, m_sizeExchange, m_painted);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_output, QRect(0, 0, width(), height()));
    m_painted = true;
}

void TTwoJumper::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    QWidget::mousePressEvent(event);
}

void TTwoJumper::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_click.release(this, event);
    QWidget::mouseReleaseEvent(event);
    if (click)
        Click();
}
