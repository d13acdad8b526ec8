#include "tradiopanel.h"

#include "anchors.h"
#include "ttwojumper.h"

#include <QApplication>
#include <QPainter>

using namespace SetupCtrls;

TRadioPanel::TRadioPanel(QWidget *parent)
    : QWidget(parent)
{
    resize(194, 100);
    setAutoFillBackground(false);
    setVisible(false);
    // Focus within one window: switching windows and back is not an entry into the panel.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { focusMoved(now); });
}

// The focus leaves a panel's controls while the widget base destroys them, when this panel is
// no longer a panel: stop watching first.
TRadioPanel::~TRadioPanel()
{
    disconnect(m_focusWatch);
}

void TRadioPanel::focusMoved(QWidget *now)
{
    if (!now || now->window() != window())
        return;
    const bool inside = now == this || isAncestorOf(now);
    const bool entered = inside && !m_focusInside;
    m_focusInside = inside;
    if (entered && m_onEnter)
        m_onEnter(this);
}

void TRadioPanel::setFinalAnchors(TAnchors anchors)
{
    if (m_inPopup)
        setAnchors(anchors);
    m_finalAnchors = anchors;
}

void TRadioPanel::setAnchors(TAnchors anchors)
{
    m_anchors = anchors;
    AnchorKeeper::setAnchors(this, anchors);
}

void TRadioPanel::setColor(TColor color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void TRadioPanel::RadioSelect(TTwoJumper *jumper)
{
    bool changed = false;
    for (QObject *child : children()) {
        if (!isExactClass(child, "TTwoJumper"))
            continue;
        auto *other = static_cast<TTwoJumper *>(child);
        const bool target = other == jumper;
        if (other->Closed() != target)
            changed = true;
        other->setClosed(target);
    }
    if (changed && m_onRadioChange)
        m_onRadioChange(jumper);
}

void TRadioPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_color, palette()));
}
