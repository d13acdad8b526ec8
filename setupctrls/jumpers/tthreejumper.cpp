/*
 * Keeps the state of a three-pin jumper's cap: on the left pair, on the right pair or open. State
 * changes pass through setJumperState, which repaints, tells assistive technology and then emits
 * the signal.
 */
#include "jumpers/tthreejumper.h"

using namespace SetupCtrls;

TThreeJumper::TThreeJumper(QWidget *parent)
    : TJumper(QSize(43, 18), 3, parent)
{
}

void TThreeJumper::setJumperState(TJumperState state)
{
    // A request to open is silently ignored while that is not allowed.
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
    // A cap that is open when this gets forbidden moves to the left pair, so jumperStateChanged is
    // emitted before allowOpenChanged.
    if (!allow && m_state == jsOpen)
        setJumperState(jsLeft);
    update();
    emit allowOpenChanged(allow);
}

namespace {
// The side of the screen that the drawing's left end faces in each orientation.
QString leftEndSide(TOrientationType orientation)
{
    switch (orientation) {
    case otDown:
        return QStringLiteral("right");
    case otLeft:
        return QStringLiteral("lower");
    case otRight:
        return QStringLiteral("upper");
    case otUp:
    default:
        return QStringLiteral("left");
    }
}

TOrientationType turnedHalf(TOrientationType orientation)
{
    switch (orientation) {
    case otUp:
        return otDown;
    case otDown:
        return otUp;
    case otLeft:
        return otRight;
    case otRight:
    default:
        return otLeft;
    }
}
} // namespace

void TThreeJumper::setPositionWords(const QString &onLeftPair, const QString &onRightPair)
{
    if (m_onLeftPair == onLeftPair && m_onRightPair == onRightPair)
        return;
    m_onLeftPair = onLeftPair;
    m_onRightPair = onRightPair;
    // The cap has not moved, but its spoken position may have changed.
    positionChanged();
}

// An empty word falls back to a side of the screen, separately for each pair: jsRight at otLeft is
// turned to otRight and gives "upper".
QString TThreeJumper::positionText() const
{
    switch (m_state) {
    case jsLeft:
        return m_onLeftPair.isEmpty() ? leftEndSide(Orientation()) : m_onLeftPair;
    case jsRight:
        // The right end faces the side opposite the left end.
        return m_onRightPair.isEmpty() ? leftEndSide(turnedHalf(Orientation())) : m_onRightPair;
    case jsOpen:
    default:
        return QStringLiteral("open");
    }
}

int TThreeJumper::positionIndex() const
{
    return int(m_state);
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
        // Asking for jsOpen while it is forbidden would leave the cap stuck on the right, so the
        // cycle then alternates between left and right.
        setJumperState(m_allowOpen ? jsOpen : jsLeft);
        break;
    }
}
