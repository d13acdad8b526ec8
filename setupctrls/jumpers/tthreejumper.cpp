#include "jumpers/tthreejumper.h"

using namespace SetupCtrls;

TThreeJumper::TThreeJumper(QWidget *parent)
    : TJumper(QSize(43, 18), 3, parent)
{
}

void TThreeJumper::setJumperState(TJumperState state)
{
    if (m_state == state || (state == jsOpen && !m_allowOpen))
        return;
    m_state = state;
    positionChanged();
    emit jumperStateChanged(state);
}

void TThreeJumper::setAllowOpen(bool allow)
{
    if (m_allowOpen == allow)
        return;
    m_allowOpen = allow;
    if (!allow && m_state == jsOpen)
        setJumperState(jsLeft);
    update();
    emit allowOpenChanged(allow);
}

QString TThreeJumper::positionText() const
{
    switch (m_state) {
    case jsLeft:
        return QStringLiteral("left");
    case jsRight:
        return QStringLiteral("right");
    case jsOpen:
    default:
        return QStringLiteral("open");
    }
}

JumperFigure TThreeJumper::figure(int w, int h) const
{
    return threePinFigure(w, h, m_state);
}

void TThreeJumper::stepOnClick()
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
}
