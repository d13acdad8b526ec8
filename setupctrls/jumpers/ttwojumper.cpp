#include "jumpers/ttwojumper.h"

TTwoJumper::TTwoJumper(QWidget *parent)
    : TJumper(QSize(34, 18), 2, parent)
{
}

void TTwoJumper::setClosed(bool closed)
{
    if (!assignChanged(m_closed, closed))
        return;
    positionChanged();
    emit closedChanged(closed);
}

QString TTwoJumper::positionText() const
{
    return m_closed ? QStringLiteral("closed") : QStringLiteral("open");
}

JumperFigure TTwoJumper::figure(int w, int h) const
{
    return twoPinFigure(w, h, m_closed);
}

void TTwoJumper::stepOnClick()
{
    // A click always inverts and repaints; the equal-value rule of a write does not apply.
    m_closed = !m_closed;
    positionChanged();
    emit closedChanged(m_closed);
}
