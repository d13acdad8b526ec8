#include "optionpanel/tradiopanel.h"

#include "componentmodel/anchors.h"
#include "jumpers/ttwojumper.h"

#include <QApplication>
#include <QChildEvent>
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

void TRadioPanel::setRadioEnabled(bool enabled)
{
    if (m_radioEnabled == enabled)
        return;
    m_radioEnabled = enabled;
    emit radioEnabledChanged(enabled);
}

void TRadioPanel::setLines(const QStringList &lines)
{
    if (m_lines == lines)
        return;
    m_lines = lines;
    emit linesChanged(m_lines);
}

void TRadioPanel::setMemoHeight(int height)
{
    if (m_memoHeight == height)
        return;
    m_memoHeight = height;
    emit memoHeightChanged(height);
}

void TRadioPanel::setFinalAnchors(TAnchors anchors)
{
    if (m_inPopup)
        setAnchors(anchors);
    if (m_finalAnchors == anchors)
        return;
    m_finalAnchors = anchors;
    emit finalAnchorsChanged(anchors);
}

void TRadioPanel::setAnchors(TAnchors anchors)
{
    // The keeper takes the distances to the parent's sides anew on every write.
    AnchorKeeper::setAnchors(this, anchors);
    if (m_anchors == anchors)
        return;
    m_anchors = anchors;
    emit anchorsChanged(anchors);
}

void TRadioPanel::setInPopup()
{
    if (m_inPopup)
        return;
    m_inPopup = true;
    emit inPopupChanged(true);
}

void TRadioPanel::setColor(TColor color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit colorChanged(color);
}

// A child is announced while it is still being built, before it is a jumper: a two-pin jumper
// built in the panel is recognised when it is polished (before it is first shown, or when it is
// clicked), one moved in from elsewhere when it is added.
void TRadioPanel::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->removed()) {
        if (const auto it = m_jumpers.find(event->child()); it != m_jumpers.end()) {
            disconnect(*it);
            m_jumpers.erase(it);
        }
    } else {
        listenTo(event->child());
    }
}

void TRadioPanel::listenTo(QObject *child)
{
    auto *jumper = qobject_cast<TTwoJumper *>(child);
    if (!jumper || m_jumpers.contains(jumper))
        return;
    m_jumpers.insert(jumper, connect(jumper, &TJumper::clicked, this,
                                     [this, jumper] { jumperClicked(jumper); }));
}

// The jumper has already inverted itself; its OnClick follows once the grouping is done. Only a
// panel of exactly this class groups: one derived from it has its own rules.
void TRadioPanel::jumperClicked(TTwoJumper *jumper)
{
    if (m_radioEnabled && isExactClass(this, "TRadioPanel"))
        RadioSelect(jumper);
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
