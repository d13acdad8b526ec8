#include "ttwojumper.h"

#include "tradiopanel.h"

TTwoJumper::TTwoJumper(QWidget *parent)
    : TJumper(QSize(34, 18), 2, parent)
{
}

void TTwoJumper::setClosed(bool closed)
{
    if (assignChanged(m_closed, closed))
        positionChanged();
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
    QWidget *panel = parentWidget();
    if (isExactClass(panel, "TRadioPanel") && panel->property("RadioEnabled").toBool())
        static_cast<TRadioPanel *>(panel)->RadioSelect(this);
}
